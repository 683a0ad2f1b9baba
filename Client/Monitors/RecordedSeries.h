#pragma once

#include <cstddef>
#include <deque>
#include <string>

// The samples of one plotted quantity kept for the performance-monitor report, oldest first, each with
// the time of day it was taken; at most as many as its plot is wide, the oldest dropped first.
class CRecordedSeries
{
public:
    struct Record
    {
        std::string label;
        double value = 0;
    };

    void SetCapacity(size_t capacity);
    void Append(std::string label, double value);
    void Clear() { m_records.clear(); }
    bool Empty() const { return m_records.empty(); }
    const std::deque<Record>& Records() const { return m_records; }

private:
    size_t m_capacity = 0;
    std::deque<Record> m_records;
};
