#pragma once

#include <cstdint>

// How a PE is reached by maintenance transactions: destination ID and hop count.
struct PEAddress
{
    uint32_t destId = 0xFFFFFFFF; // all ones: the connected host itself
    uint8_t hopCount = 0;
    bool programmed = false; // reached through a route programmed for this access (the routed ID)
};
