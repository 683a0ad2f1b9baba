/*
 * Hands the base class a 24-bit logical-layer field and adds no behaviour of its own.
 */
#pragma once

#include "RIOPacketField.h"

// Reserved bits.
class CRIOPacketFieldRESERVED24 : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldRESERVED24(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldReserved24, 24, 50, kLogicalLayerColour, "rsvd")
    {
    }
};
