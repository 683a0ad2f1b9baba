/*
 * Keeps a vector of route entries sorted by destination ID, with one entry per ID, since SetRoute
 * is the one way in and overwrites an entry it finds. EntryAt does the range check that GetRoute
 * and RemoveRoute rely on. Indexes and entry pointers hold only until the next insertion or
 * removal.
 */
#include "RoutingTable.h"

#include <algorithm>

void CRoutingTable::SetRoute(uint16_t destID, uint8_t port, int32_t type, int32_t specialType,
                             bool markModified)
{
    // Files and scans give the routes in rising order, so most new entries go at the end unsearched.
    const bool last = m_entries.empty() || m_entries.back().DestID < destID;
    // With IDs 2, 5 and 9 held, 12 goes straight to the end; 5 finds its own entry, which is
    // overwritten; 7 finds 9 and is inserted before it, which keeps the order.
    auto at = last ? m_entries.end()
                   : std::lower_bound(m_entries.begin(), m_entries.end(), destID,
                                      [](const CRouteEntry& e, uint16_t id) { return e.DestID < id; });
    if (at != m_entries.end() && at->DestID == destID)
    {
        at->Port = port;
        at->Type = type;
        at->SpecialType = specialType;
    }
    else
    {
        m_entries.insert(at, CRouteEntry{destID, port, type, specialType});
    }
    if (markModified)
    {
        m_modified = true;
    }
}

int CRoutingTable::FindRoute(uint16_t destID, uint8_t* port) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].DestID == destID)
        {
            if (port)
            {
                *port = m_entries[i].Port;
            }
            return int(i);
        }
    }
    return -1;
}

const CRouteEntry* CRoutingTable::EntryAt(int n) const
{
    return n >= 0 && n < GetRouteCount() ? &m_entries[size_t(n)] : nullptr;
}

// Each output pointer may be null when the caller has no use for that value; when n is out of
// range none of them is written.
bool CRoutingTable::GetRoute(int n, uint16_t* destID, uint8_t* port, int32_t* type,
                             int32_t* specialType) const
{
    const CRouteEntry* entry = EntryAt(n);
    if (!entry)
    {
        return false;
    }
    if (destID)
    {
        *destID = entry->DestID;
    }
    if (port)
    {
        *port = entry->Port;
    }
    if (type)
    {
        *type = entry->Type;
    }
    if (specialType)
    {
        *specialType = entry->SpecialType;
    }
    return true;
}

bool CRoutingTable::RemoveRoute(int n)
{
    if (!EntryAt(n))
    {
        return false;
    }
    m_entries.erase(m_entries.begin() + n);
    return true;
}

void CRoutingTable::RemoveAll()
{
    m_entries.clear();
    // Set even if the table was already empty; a caller that wants a cleared table to count as
    // unmodified must call ClearModified afterwards.
    m_modified = true;
}
