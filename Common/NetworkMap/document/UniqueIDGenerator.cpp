#include "UniqueIDGenerator.h"

#include "Clock.h"

#include <algorithm>
#include <limits>

namespace
{
// IDs are stored as 32-bit numbers: past early 2038 they stop following the clock and only count on,
// with room for millions more.
constexpr int32_t kLastTime = std::numeric_limits<int32_t>::max() - (int32_t(1) << 24);
int32_t g_last = 0;
} // namespace

int32_t CUniqueIDGenerator::Next()
{
    const int64_t now = std::min<int64_t>(GetClock().WallTimeMs() / 1000, kLastTime);
    if (now > g_last)
    {
        g_last = int32_t(now);
    }
    else if (g_last < std::numeric_limits<int32_t>::max())
    {
        ++g_last;
    }
    return g_last;
}

void CUniqueIDGenerator::RaiseAbove(int32_t id)
{
    // No run of this program gives IDs beyond the last clock value: a file that holds one would leave no
    // room for new IDs, so it raises the generator only that far.
    g_last = std::max(g_last, std::min(id, kLastTime));
}

int32_t CUniqueIDGenerator::Last()
{
    return g_last;
}
