/*
 * Hands the base class an 8-bit logical-layer field with a two-line caption, adding no behaviour.
 */
#pragma once

#include "RIOPacketField.h"

// Transaction ID a response answers.
class CRIOPacketFieldTARGETTID : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldTARGETTID(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldTargetTid, 8, 50, kLogicalLayerColour, "Target\nTID")
    {
    }
};
