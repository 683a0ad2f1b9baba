#pragma once

#include <cstdint>
#include <vector>

// One multicast mask of a switch: its number, the destination IDs it serves and its output ports.
struct CMulticastMask
{
    int32_t MaskID = -1;
    std::vector<int32_t> DestIDs;
    std::vector<int32_t> Ports;
    int DestCursor = 0;
    int PortCursor = 0;

    // Equality compares content; the cursors are walk state.
    bool operator==(const CMulticastMask& o) const
    {
        return MaskID == o.MaskID && DestIDs == o.DestIDs && Ports == o.Ports;
    }
};
