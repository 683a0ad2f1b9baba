#pragma once

#include <cstdint>

// One entry of a switch routing table.
struct CRouteEntry
{
    static constexpr int32_t kPortRoute = 3;
    static constexpr int32_t kMulticastRoute = 4; // Port holds the multicast mask number
    static constexpr int32_t kSpecialRoute = 5;

    uint16_t DestID = 0;
    uint8_t Port = 0;
    int32_t Type = kPortRoute;
    int32_t SpecialType = 0;

    friend bool operator==(const CRouteEntry&, const CRouteEntry&) = default;
};
