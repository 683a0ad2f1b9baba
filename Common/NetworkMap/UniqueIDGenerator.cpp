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
    const int64_t seconds = GetClock().WallTimeMs() / 1000;
    const int64_t now = std::min<int64_t>(seconds, std::numeric_limits<int32_t>::max() / 2);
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
