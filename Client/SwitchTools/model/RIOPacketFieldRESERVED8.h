/*
 * Hands the base class an 8-bit logical-layer field and adds no behaviour of its own.
 */
#pragma once

#include "RIOPacketField.h"

// Reserved bits.
class CRIOPacketFieldRESERVED8 : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldRESERVED8(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldReserved8, 8, 50, kLogicalLayerColour, "rsvd")
    {
    }
};
