#pragma once

#include <memory>
#include <utility>
#include <vector>

// An owning vector of objects walked with a position the caller keeps, so that nested walks of the same
// list do not disturb each other. Copies are deep: objects of a class tree are cloned, others copied.
template <typename T>
class CPtrVector
{
public:
    CPtrVector() = default;
    CPtrVector(const CPtrVector& other) { CopyItems(other); }
    CPtrVector& operator=(const CPtrVector& other)
    {
        if (this != &other)
        {
            m_items.clear();
            CopyItems(other);
        }
        return *this;
    }
    CPtrVector(CPtrVector&&) noexcept = default;
    CPtrVector& operator=(CPtrVector&&) noexcept = default;
    virtual ~CPtrVector() = default;

    T* GetFirst(int& pos) const
    {
        pos = 0;
        return ElementAt(0);
    }
    T* GetNext(int& pos) const { return ElementAt(++pos); }
    T* GetLast() const { return m_items.empty() ? nullptr : m_items.back().get(); }
    // Null for any index outside the list.
    T* ElementAt(int index) const
    {
        return index >= 0 && size_t(index) < m_items.size() ? m_items[size_t(index)].get() : nullptr;
    }
    int GetCount() const { return int(m_items.size()); }
    bool Add(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return true;
    }
    T* Append(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    void InsertAt(int index, std::unique_ptr<T> item)
    {
        m_items.insert(m_items.begin() + index, std::move(item));
    }
    void RemoveAt(int index)
    {
        if (index >= 0 && index < GetCount())
        {
            m_items.erase(m_items.begin() + index);
        }
    }
    int IndexOf(const T* item) const
    {
        for (size_t i = 0; i < m_items.size(); ++i)
        {
            if (m_items[i].get() == item)
            {
                return int(i);
            }
        }
        return -1;
    }
    void RemoveAll() { m_items.clear(); }
    // The index of the first item that match says yes to; -1 when none does.
    template <typename Match>
    int FindIndexIf(Match match) const
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (match(*m_items[i]))
                return int(i);
        return -1;
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

protected:
    std::vector<std::unique_ptr<T>> m_items;

private:
    void CopyItems(const CPtrVector& other)
    {
        m_items.reserve(other.m_items.size());
        for (const auto& item : other.m_items)
        {
            if constexpr (requires { item->Clone(); })
            {
                m_items.push_back(item->Clone());
            }
            else
            {
                m_items.push_back(std::make_unique<T>(*item));
            }
        }
    }
};
