#pragma once

#include "RoutingTable.h"

#include <memory>
#include <utility>
#include <vector>

// The routing-table slots 0 .. 255 of a PE. Most PEs hold no table or one, so only the slots in use are
// kept, in slot order; copies are deep.
class CRoutingTableSlots
{
public:
    static constexpr int kSlots = 256;

    CRoutingTableSlots() = default;
    CRoutingTableSlots(const CRoutingTableSlots& other) { *this = other; }
    CRoutingTableSlots& operator=(const CRoutingTableSlots& other)
    {
        if (this != &other)
        {
            m_tables.clear();
            for (const auto& [slot, table] : other.m_tables)
            {
                m_tables.emplace_back(slot, std::make_unique<CRoutingTable>(*table));
            }
        }
        return *this;
    }

    CRoutingTable* Get(int slot) const
    {
        for (const auto& [at, table] : m_tables)
        {
            if (at == slot)
            {
                return table.get();
            }
        }
        return nullptr;
    }
    CRoutingTable* GetOrCreate(int slot)
    {
        if (slot < 0 || slot >= kSlots)
        {
            return nullptr;
        }
        if (CRoutingTable* table = Get(slot))
        {
            return table;
        }
        auto at = m_tables.begin();
        while (at != m_tables.end() && at->first < slot)
        {
            ++at;
        }
        return m_tables.emplace(at, slot, std::make_unique<CRoutingTable>())->second.get();
    }
    // f(slot, table) for every table, in slot order.
    template <typename F>
    void ForEach(F&& f) const
    {
        for (const auto& [slot, table] : m_tables)
        {
            f(slot, std::as_const(*table));
        }
    }
    void Remove(int slot)
    {
        std::erase_if(m_tables, [slot](const auto& entry) { return entry.first == slot; });
    }

private:
    std::vector<std::pair<int, std::unique_ptr<CRoutingTable>>> m_tables;
};
