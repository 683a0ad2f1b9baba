/*
 * Hands the base class a 1-bit logical-layer field and adds no behaviour of its own.
 */
#pragma once

#include "RIOPacketField.h"

// Reserved bit.
class CRIOPacketFieldRESERVED1 : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldRESERVED1(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldReserved1, 1, 50, kLogicalLayerColour, "rsvd")
    {
    }
};
