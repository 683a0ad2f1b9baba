#include "RecordedSeries.h"

void CRecordedSeries::SetCapacity(size_t capacity)
{
    m_capacity = capacity;
    while (m_records.size() > m_capacity)
        m_records.pop_front();
}

void CRecordedSeries::Append(std::string label, double value)
{
    if (m_capacity == 0)
        return;
    while (m_records.size() >= m_capacity)
        m_records.pop_front();
    m_records.push_back({std::move(label), value});
}
