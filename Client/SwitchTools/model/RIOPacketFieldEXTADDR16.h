/*
 * Sets up a 16-bit field held in two bytes; larger numbers become FFFFh.
 */
#pragma once

#include "RIOPacketField.h"

// Extended address of 50-bit addressing.
class CRIOPacketFieldEXTADDR16 : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldEXTADDR16(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldExtAddr16, 16, 50, kLogicalLayerColour, "Ext\nAddr")
    {
    }
};
