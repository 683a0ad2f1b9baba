/*
 * Sets up a 29-bit field held in four bytes; larger numbers become 1FFFFFFFh.
 */
#pragma once

#include "RIOPacketField.h"

// Double-word address (address bits 3 to 31).
class CRIOPacketFieldADDR : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldADDR(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldAddr, 29, 60, kLogicalLayerColour, "Addr")
    {
    }
};
