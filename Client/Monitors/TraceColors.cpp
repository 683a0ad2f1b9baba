#include "TraceColors.h"

#include <array>
#include <cstddef>

uint32_t TraceColor(int index)
{
    static constexpr std::array<uint32_t, 10> kCycle = {0x00FFFF, 0x0000FF, 0xFF00FF, 0x00FF00, 0x0080FF,
                                                        0x80FFFF, 0x8080FF, 0xFF80FF, 0x80FF80, 0xFFFF80};
    return index <= 0 ? 0x000000 : kCycle[static_cast<size_t>(index - 1) % kCycle.size()];
}
