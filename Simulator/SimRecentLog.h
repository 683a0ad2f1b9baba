#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The most recent items of a record a test reads back (accesses, request types), bounded so that a
// simulator serving for hours keeps a fixed amount: once the limit is reached the older half goes.
// A limit of 0 records nothing; the count of items pushed goes on either way.
template <typename T>
class CSimRecentLog
{
public:
    static constexpr size_t kDefaultLimit = size_t{1} << 18;

    void Push(const T& item)
    {
        ++m_ullTotal;
        if (m_limit == 0)
            return;
        if (m_items.size() >= m_limit)
            m_items.erase(m_items.begin(),
                          m_items.begin() + static_cast<std::ptrdiff_t>(m_items.size() / 2 + 1));
        m_items.push_back(item);
    }
    // The recent items, oldest first: at least the last half of the limit, at most the limit.
    const std::vector<T>& Items() const { return m_items; }
    // Items pushed since the last Clear, including those no longer kept.
    uint64_t Total() const { return m_ullTotal; }
    void Clear()
    {
        m_items.clear();
        m_ullTotal = 0;
    }
    void SetLimit(size_t limit)
    {
        m_limit = limit;
        if (m_items.size() > limit)
            m_items.erase(m_items.begin(), m_items.end() - static_cast<std::ptrdiff_t>(limit));
    }

private:
    std::vector<T> m_items;
    size_t m_limit = kDefaultLimit;
    uint64_t m_ullTotal = 0;
};
