#pragma once

#include <cstdint>

// A selected drawing object, by unique ID and draw type.
struct CSelectedItem
{
    int32_t UniqueID = 0;
    uint16_t DrawType = 0;

    friend bool operator==(const CSelectedItem&, const CSelectedItem&) = default;
};
