/*
 * Holds the replaceable clock in one atomic pointer, where null stands for the system clock.
 */
#include "Clock.h"

#include "SystemClock.h"

#include <atomic>

namespace
{
std::atomic<CClock*> g_clock{nullptr};
}

CClock& GetClock()
{
    // Built on the first call.
    static CSystemClock system;
    CClock* clock = g_clock.load();
    return clock ? *clock : system;
}

CClock* SetClock(CClock* clock)
{
    return g_clock.exchange(clock);
}
