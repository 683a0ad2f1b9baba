/*
 * Hands the base class a 2-bit logical-layer field and adds no behaviour of its own.
 */
#pragma once

#include "RIOPacketField.h"

// Reserved bits.
class CRIOPacketFieldRESERVED2 : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldRESERVED2(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldReserved2, 2, 50, kLogicalLayerColour, "rsvd")
    {
    }
};
