#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// The two sides of one comparison of a benchmark, timed alternately within each iteration so that both
// see the same load on a shared machine. The ratio is the median of the iterations' ratios.
class CPairedTimes
{
public:
    // Runs baseline, then measured, once per call; returns both times in seconds.
    template <typename Measured, typename Baseline>
    double Pair(Measured measured, Baseline baseline)
    {
        const double base = Seconds(baseline);
        const double took = Seconds(measured);
        m_measured.push_back(took);
        m_ratios.push_back(base > 0 ? took / base : 0);
        return took + base;
    }
    double MedianRatio() const { return Median(m_ratios); }
    double MedianMilliseconds() const { return Median(m_measured) * 1e3; }

private:
    template <typename Work>
    static double Seconds(Work& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    static double Median(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        std::nth_element(values.begin(), values.begin() + ptrdiff_t(values.size() / 2), values.end());
        return values[values.size() / 2];
    }
    std::vector<double> m_measured, m_ratios;
};
