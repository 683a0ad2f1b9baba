#pragma once

#include <array>
#include <cstdint>

// The newest samples of one monitored quantity: up to three pairs of (count, elapsed microseconds),
// newest first, from which a rate is the sum of the counts over the sum of the times. Each quantity
// keeps its own history, emptied whenever it restarts, so a restarted trace never averages over
// another trace's or an earlier session's samples.
class CCounterSamples
{
public:
    static constexpr int kWindow = 3;

    // The next sample only primes (its reading becomes the reference); the history is emptied.
    void Restart();
    bool Priming() const { return m_priming; }
    // The priming read ends priming and keeps nothing; every later one enters the history.
    void Add(uint64_t count, uint32_t elapsedUs);
    int Length() const { return m_length; }
    uint64_t CountSum() const;
    uint64_t ElapsedSum() const;
    // Counts per second times unitsPerSecond / 1e6 (1e6 gives counts per second, 1000 kilocounts per
    // second); 0 while no time has elapsed.
    double Rate(double scale = 1e6) const;

    // The difference of two readings of a free-running 32-bit counter, across a wrap.
    static uint32_t Delta(uint32_t now, uint32_t before) { return now - before; }

private:
    bool m_priming = true;
    int m_length = 0;
    std::array<uint64_t, kWindow> m_counts{};
    std::array<uint64_t, kWindow> m_elapsed{};
};
