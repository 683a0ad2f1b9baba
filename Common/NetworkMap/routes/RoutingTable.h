#pragma once

#include "RouteEntry.h"

#include <vector>

// A routing table of a switch (or of one of its input ports), kept in ascending destination-ID order.
class CRoutingTable
{
public:
    void SetRoute(uint16_t destID, uint8_t port, int32_t type, int32_t specialType, bool markModified);
    // Index of the entry for destID, or -1; port receives its output port when found.
    int FindRoute(uint16_t destID, uint8_t* port = nullptr) const;
    bool GetRoute(int n, uint16_t* destID, uint8_t* port, int32_t* type = nullptr,
                  int32_t* specialType = nullptr) const;
    const CRouteEntry* EntryAt(int n) const;
    int GetRouteCount() const { return int(m_entries.size()); }
    bool RemoveRoute(int n);
    void RemoveAll();
    bool IsModified() const { return m_modified; }
    void ClearModified() { m_modified = false; }
    void SetModified() { m_modified = true; }

    friend bool operator==(const CRoutingTable&, const CRoutingTable&) = default;

private:
    bool m_modified = false;
    std::vector<CRouteEntry> m_entries;
};
