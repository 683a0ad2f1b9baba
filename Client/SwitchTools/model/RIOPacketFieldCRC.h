#pragma once

#include "RIOPacketField.h"

// The packet's final CRC. Its validity says whether it matches the packet, and is set only by the CRC
// calculation.
class CRIOPacketFieldCRC : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldCRC(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldCrc, 16, 50, kPhysicalLayerColour, "CRC")
    {
        SetHelpText("CRC for the packet.  Double click to force automatic calculation.");
    }

    bool Validate(uint32_t& value) override { return CRIOPacketField::Validate(value) && IsValueValid(); }
};
