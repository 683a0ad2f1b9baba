#pragma once

#include "RIOPacketField.h"

// Data payload, up to the early CRC when the packet has one. Its width is set by the layout.
class CRIOPacketFieldDATA : public CRIOPacketField
{
public:
    static constexpr uint32_t kCapacity = 1024;

    explicit CRIOPacketFieldDATA(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldData, 0, 80, kDataColour, "Data", kCapacity)
    {
    }
};
