#pragma once

#include "Clock.h"

// The real time of the machine.
class CSystemClock : public CClock
{
public:
    uint64_t TickMs() override;
    void SleepMs(uint32_t ms) override;
    int64_t WallTimeMs() override;
    uint32_t RandomSeed() override;
};
