#pragma once

#include <cstdint>

// The seam for time and chance: tick counts, sleeps, wall-clock time and random seeds. Tests install a
// manual clock so that a retry loop of many seconds takes no time.
class CClock
{
public:
    virtual ~CClock() = default;

    // Milliseconds from an arbitrary start; never goes back.
    virtual uint64_t TickMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
    // Milliseconds since 1970-01-01 UTC.
    virtual int64_t WallTimeMs() = 0;
    // A seed for a random generator.
    virtual uint32_t RandomSeed() = 0;
};

// The clock in force; the system clock until a test installs another.
CClock& GetClock();
// Installs clock (not owned; nullptr restores the system clock) and returns the one it replaces.
CClock* SetClock(CClock* clock);
