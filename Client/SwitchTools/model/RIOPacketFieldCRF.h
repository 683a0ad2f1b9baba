/*
 * Sets up a one-bit field whose larger numbers become 1.
 */
#pragma once

#include "RIOPacketField.h"

// Critical request flow.
class CRIOPacketFieldCRF : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldCRF(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldCrf, 1, 50, kPhysicalLayerColour, "CRF")
    {
    }
};
