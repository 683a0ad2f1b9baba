#pragma once

#include <cstdint>

// The RapidIO write transactions a tool may ask for, numbered as the probe's DataWrite numbers its
// transfer types (0 SWRITE, 1 NWRITE, 2 NWRITE_R); NWRITE_R on the last packet only has no probe code.
enum class RioWriteKind : uint32_t
{
    Swrite = 0,
    Nwrite = 1,
    NwriteR = 2,
    NwriteRLast = 3,
};
