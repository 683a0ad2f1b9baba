#include "CounterSamples.h"

#include <numeric>

void CCounterSamples::Restart()
{
    m_priming = true;
    m_length = 0;
    m_counts.fill(0);
    m_elapsed.fill(0);
}

void CCounterSamples::Add(uint64_t count, uint32_t elapsedUs)
{
    if (m_priming)
    {
        m_priming = false;
        return;
    }
    for (int i = kWindow - 1; i > 0; --i)
    {
        m_counts[i] = m_counts[i - 1];
        m_elapsed[i] = m_elapsed[i - 1];
    }
    m_counts[0] = count;
    m_elapsed[0] = elapsedUs;
    if (m_length < kWindow)
        ++m_length;
}

uint64_t CCounterSamples::CountSum() const
{
    return std::accumulate(m_counts.begin(), m_counts.begin() + m_length, uint64_t{0});
}

uint64_t CCounterSamples::ElapsedSum() const
{
    return std::accumulate(m_elapsed.begin(), m_elapsed.begin() + m_length, uint64_t{0});
}

double CCounterSamples::Rate(double scale) const
{
    const uint64_t elapsed = ElapsedSum();
    return elapsed == 0 ? 0.0 : static_cast<double>(CountSum()) / static_cast<double>(elapsed) * scale;
}
