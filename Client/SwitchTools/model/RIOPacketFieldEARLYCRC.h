#pragma once

#include "RIOPacketField.h"

// The CRC after the first 80 bytes of a long packet. Its validity says whether it matches the packet,
// and is set only by the CRC calculation.
class CRIOPacketFieldEARLYCRC : public CRIOPacketField
{
public:
    explicit CRIOPacketFieldEARLYCRC(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldEarlyCrc, 16, 50, kPhysicalLayerColour, "Early\nCRC")
    {
        SetHelpText("Early CRC for the packet.  Double click to force automatic calculation.");
    }

    bool Validate(uint32_t& value) override { return CRIOPacketField::Validate(value) && IsValueValid(); }
};
