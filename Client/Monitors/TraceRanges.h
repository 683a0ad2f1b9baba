#pragma once

#include <array>

class CMonitorView;

// The vertical range of each trace's chart in the counter monitors: automatic, or 0 .. "Max Y:" while
// automatic range is off (the edit is enabled only then, and takes the chart's maximum when it is
// switched off).
class CTraceRanges
{
public:
    static constexpr int kTraces = 4;

    explicit CTraceRanges(CMonitorView& view) : m_view(view) {}

    bool AutoRange(int trace) const { return m_auto.at(trace); }
    void SetAutoRange(int trace, bool on);
    bool MaxYEnabled(int trace) const { return !AutoRange(trace); }
    int MaxY(int trace) const { return m_maxY.at(trace); }
    // The edit lost focus: a value other than the chart's maximum becomes its range.
    void SetMaxY(int trace, int value);

private:
    CMonitorView& m_view;
    std::array<bool, kTraces> m_auto{true, true, true, true};
    std::array<int, kTraces> m_maxY{1, 1, 1, 1};
};
