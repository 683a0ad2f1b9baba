#pragma once

#include <cstdint>

// What discovery learnt about one port of a PE. FFh in a width or lane field means none.
struct PortInfo
{
    static constexpr int32_t kUnknown = 0;
    static constexpr int32_t kSerial = 1;
    static constexpr int32_t kParallel = 2;

    uint8_t InitialWidth = 0xFF;
    uint8_t CurrentWidth = 0xFF;
    uint8_t CurrentLane = 0xFF;
    uint8_t OverrideWidth = 0xFF;
    bool PoweredDown = false;
    int32_t PortType = kUnknown;
    uint32_t SpeedMHz = 0;

    friend bool operator==(const PortInfo&, const PortInfo&) = default;
};
