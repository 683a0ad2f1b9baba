#pragma once

#include "RIOPacketField.h"

// Data payload after the early CRC. Its width is set by the layout.
class CRIOPacketFieldDATA2 : public CRIOPacketField
{
public:
    static constexpr uint32_t kCapacity = 1024;

    explicit CRIOPacketFieldDATA2(CRIOPacket* owner)
        : CRIOPacketField(owner, kFieldData2, 0, 80, kDataColour, "Data", kCapacity)
    {
    }
};
