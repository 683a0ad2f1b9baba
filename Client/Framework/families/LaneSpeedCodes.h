#pragma once

#include <cstdint>

// The 2-bit lane-speed code of the CPS Gen1 quad registers, the Tsi57x MAC-pair registers and the
// PMC6352 speed register: 0 1250, 1 2500, 2 3125 MHz, 3 none (reads as 0). The HALs and the simulated
// switches share it.
constexpr uint32_t kLaneSpeedCodeMask = 0x3;
constexpr uint32_t kLaneSpeedCodeNone = 3;
inline constexpr uint32_t kLaneSpeedCodeMHz[] = {1250, 2500, 3125, 0};

// The speed of the code in bits 1:0 of ulValue.
constexpr uint32_t LaneSpeedCodeMHz(uint32_t ulValue)
{
    return kLaneSpeedCodeMHz[ulValue & kLaneSpeedCodeMask];
}

// The code of a speed; kLaneSpeedCodeNone for a speed no code gives.
constexpr uint32_t LaneSpeedCodeOf(uint32_t ulMHz)
{
    for (uint32_t code = 0; code < kLaneSpeedCodeNone; ++code)
        if (kLaneSpeedCodeMHz[code] == ulMHz)
            return code;
    return kLaneSpeedCodeNone;
}

// A lane speed as the port windows show it, in Gbaud ("1.25" .. "6.25"); unknown for any other speed.
constexpr const char* LaneSpeedText(uint32_t ulMHz, const char* unknown)
{
    switch (ulMHz)
    {
    case 1250:
        return "1.25";
    case 2500:
        return "2.5";
    case 3125:
        return "3.125";
    case 5000:
        return "5.0";
    case 6250:
        return "6.25";
    default:
        return unknown;
    }
}
