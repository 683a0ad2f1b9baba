#include "UniqueIDGenerator.h"

#include "Clock.h"

#include <algorithm>
#include <limits>

namespace
{
int32_t g_last = 0;
}

int32_t CUniqueIDGenerator::Next()
{
    // IDs are stored as 32-bit numbers: past early 2038 they stop following the clock and only count on,
    // with room for millions more.
    constexpr int64_t kLastTime = std::numeric_limits<int32_t>::max() - (int64_t(1) << 24);
    const int64_t now = std::min<int64_t>(GetClock().WallTimeMs() / 1000, kLastTime);
    g_last = now > g_last ? int32_t(now) : g_last + 1;
    return g_last;
}

void CUniqueIDGenerator::RaiseAbove(int32_t id)
{
    g_last = std::max(g_last, id);
}

int32_t CUniqueIDGenerator::Last()
{
    return g_last;
}
