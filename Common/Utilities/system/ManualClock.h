#pragma once

#include "Clock.h"

#include <atomic>

// A clock for tests: time moves only when a sleep or the test advances it. It installs itself as the
// clock in force for its lifetime.
class CManualClock : public CClock
{
public:
    explicit CManualClock(uint64_t startMs = 0, uint32_t seed = 1);
    ~CManualClock() override;
    CManualClock(const CManualClock&) = delete;
    CManualClock& operator=(const CManualClock&) = delete;

    uint64_t TickMs() override { return m_now.load(); }
    void SleepMs(uint32_t ms) override;
    int64_t WallTimeMs() override;
    uint32_t RandomSeed() override { return m_seed; }

    void Advance(uint64_t ms) { m_now += ms; }
    // Total of all sleeps asked for.
    uint64_t SleptMs() const { return m_slept.load(); }

private:
    CClock* m_previous;
    std::atomic<uint64_t> m_now;
    std::atomic<uint64_t> m_slept{0};
    uint32_t m_seed;
};
