/*
 * Finds connections by their ends in linear scans and tells whether a routed path crosses a PE. A
 * connection has no direction here, so the searches accept its ends in either order. Among the
 * searches only FindLiveByPort skips deleted connections. The walks between two PEs resume from a
 * position held by the caller or, in the overloads without one, in m_betweenPos, so two such walks
 * on one list cannot be interleaved.
 */
#include "ConnectionList.h"

#include "PEList.h"
#include "RouteWalk.h"

CConnectionPrimitive* CConnectionList::FindByEnds(int32_t peA, int32_t portA, int32_t peB,
                                                  int32_t portB) const
{
    for (const auto& c : *this)
    {
        // Each port stays with its PE when the ends are swapped: a link from PE 1 port 2 to PE 5
        // port 0 is found by (5, 0, 1, 2), but not by (1, 0, 5, 2).
        if ((c->PE1 == peA && c->PE1Port == portA && c->PE2 == peB && c->PE2Port == portB) ||
            (c->PE1 == peB && c->PE1Port == portB && c->PE2 == peA && c->PE2Port == portA))
        {
            return c.get();
        }
    }
    return nullptr;
}

CConnectionPrimitive* CConnectionList::FindByPort(int32_t pe, int32_t port, int32_t* otherPE,
                                                  int32_t* otherPort) const
{
    for (const auto& c : *this)
    {
        if (c->HasEnd(pe, port))
        {
            // HasEnd does not say which end matched, and the other end is the one to report. Both
            // outputs are optional, and they keep their old values when nothing is found.
            const bool first = c->PE1 == pe && c->PE1Port == port;
            if (otherPE)
            {
                *otherPE = first ? c->PE2 : c->PE1;
            }
            if (otherPort)
            {
                *otherPort = first ? c->PE2Port : c->PE1Port;
            }
            return c.get();
        }
    }
    return nullptr;
}

CConnectionPrimitive* CConnectionList::FindLiveByPort(int32_t pe, int32_t port) const
{
    for (const auto& c : *this)
    {
        if (!c->IsDeleted() && c->HasEnd(pe, port))
        {
            return c.get();
        }
    }
    return nullptr;
}

CConnectionPrimitive* CConnectionList::FindFirstBetween(int32_t peA, int32_t peB, int& pos) const
{
    // FindNextBetween steps before it looks, so -1 makes it begin at index 0.
    pos = -1;
    return FindNextBetween(peA, peB, pos);
}

CConnectionPrimitive* CConnectionList::FindNextBetween(int32_t peA, int32_t peB, int& pos) const
{
    // pos is left on the match, and the next call goes on one past it. After a miss it is at or
    // beyond the count, so further calls give null again.
    for (++pos; pos < GetCount(); ++pos)
    {
        CConnectionPrimitive* c = GetAt(pos);
        if (c->Joins(peA, peB))
        {
            return c;
        }
    }
    return nullptr;
}

CConnectionPrimitive* CConnectionList::FindFirstBetween(int32_t peA, int32_t peB)
{
    return FindFirstBetween(peA, peB, m_betweenPos);
}

CConnectionPrimitive* CConnectionList::FindNextBetween(int32_t peA, int32_t peB)
{
    return FindNextBetween(peA, peB, m_betweenPos);
}

int CConnectionList::CountBetween(int32_t peA, int32_t peB) const
{
    int count = 0;
    for (const auto& c : *this)
    {
        count += c->Joins(peA, peB);
    }
    return count;
}

bool CConnectionList::RoutePassesThrough(const CPEList& pes, int32_t viaPE, int32_t fromPE, int32_t toPE,
                                         bool forward) const
{
    // The ends belong to the path, so this holds even when no route joins them.
    if (viaPE == fromPE || viaPE == toPE)
    {
        return true;
    }
    const CPEPrimitive* from = pes.GetAt(fromPE);
    const CPEPrimitive* to = pes.GetAt(toPE);
    if (!from || !to)
    {
        return false;
    }
    // The two directions may be routed differently, so the walk starts at the end that sends. Its
    // target is the other end's destination ID, not its PE ID.
    const CPEPrimitive* start = forward ? from : to;
    const uint16_t target = forward ? to->GetDestID() : from->GetDestID();
    const RouteWalkResult walk = CRouteWalk::Walk(pes, *this, start->GetID(), target);
    // A walk that stops short gives false, even if it crossed viaPE on the way.
    if (!walk.Reached)
    {
        return false;
    }
    for (int32_t pe : walk.PEs)
    {
        if (pe == viaPE)
        {
            return true;
        }
    }
    return false;
}
