/*
 * Hands the base class an 8-bit logical-layer field with a two-line caption, adding no behaviour.
 */
#pragma once

#include "RIOPacketField.h"

// Transaction ID of a request.
class CRIOPacketFieldSOURCETID : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldSOURCETID(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldSourceTid, 8, 50, kLogicalLayerColour, "Source\nTID")
    {
    }
};
