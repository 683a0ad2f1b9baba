/*
 * Sets up a 32-bit field filling four bytes, so any uint32_t fits without clamping.
 */
#pragma once

#include "RIOPacketField.h"

// Extended address of 66-bit addressing.
class CRIOPacketFieldEXTADDR32 : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldEXTADDR32(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldExtAddr32, 32, 50, kLogicalLayerColour, "Ext\nAddr")
    {
    }
};
