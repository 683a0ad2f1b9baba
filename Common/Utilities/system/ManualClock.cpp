#include "ManualClock.h"

CManualClock::CManualClock(uint64_t startMs, uint32_t seed)
    : m_previous(SetClock(this)), m_now(startMs), m_seed(seed)
{
}

CManualClock::~CManualClock()
{
    SetClock(m_previous);
}

void CManualClock::SleepMs(uint32_t ms)
{
    m_now += ms;
    m_slept += ms;
}

// A fixed day, so that texts with dates are the same on every run: 2024-01-01 00:00:00 UTC.
int64_t CManualClock::WallTimeMs()
{
    return 1704067200000LL + static_cast<int64_t>(m_now.load());
}
