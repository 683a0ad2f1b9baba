#pragma once

#include <cstdint>

// A small program image shown beside a node (host, highlight, traffic, validation).
struct CDrawMarker
{
    static constexpr int32_t kSize = 16;

    int32_t ImageID = 0;
    bool Shown = false;
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;

    friend bool operator==(const CDrawMarker&, const CDrawMarker&) = default;
};
