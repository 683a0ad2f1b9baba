/*
 * Holds up to 256 owned routing tables by slot number, each created on first demand. An empty slot
 * is a null pointer, and a slot number out of range gives null or does nothing.
 */
#pragma once

#include "RoutingTable.h"

#include <array>
#include <memory>

// The 256 routing-table slots of a PE; copies are deep.
class CRoutingTableSlots
{
public:
    static constexpr int kSlots = 256;

    CRoutingTableSlots() = default;
    // The slots start out null, so assignment can fill them.
    CRoutingTableSlots(const CRoutingTableSlots& other) { *this = other; }
    CRoutingTableSlots& operator=(const CRoutingTableSlots& other)
    {
        // Self-assignment runs no round. Slots empty in other are emptied here too.
        for (int i = 0; i < kSlots && this != &other; ++i)
        {
            const auto& table = other.m_tables[size_t(i)];
            m_tables[size_t(i)] = table ? std::make_unique<CRoutingTable>(*table) : nullptr;
        }
        return *this;
    }

    // The table stays owned by its slot: the pointer is good only until the slot is removed or
    // assigned over.
    CRoutingTable* Get(int slot) const
    {
        return slot >= 0 && slot < kSlots ? m_tables[size_t(slot)].get() : nullptr;
    }
    CRoutingTable* GetOrCreate(int slot)
    {
        if (slot < 0 || slot >= kSlots)
        {
            return nullptr;
        }
        auto& table = m_tables[size_t(slot)];
        if (!table)
        {
            table = std::make_unique<CRoutingTable>();
        }
        return table.get();
    }
    void Remove(int slot)
    {
        if (slot >= 0 && slot < kSlots)
        {
            m_tables[size_t(slot)].reset();
        }
    }

private:
    std::array<std::unique_ptr<CRoutingTable>, kSlots> m_tables;
};
