#pragma once

#include <cstdint>

// A point of the map or the screen in whole units; y grows downwards.
struct IntPoint
{
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const IntPoint&, const IntPoint&) = default;
};
