#pragma once

#include <cstdint>

// A status code turned positive for a message ("Error 305"); in 64 bits, so that the most negative
// code does not overflow.
constexpr int64_t NegatedStatus(int32_t code)
{
    return -static_cast<int64_t>(code);
}
