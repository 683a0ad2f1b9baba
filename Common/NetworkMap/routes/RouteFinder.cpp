#include "RouteFinder.h"

#include "ConnectionList.h"
#include "DebugLog.h"
#include "NetworkModel.h"
#include "UserPrompt.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <unordered_map>

CRouteHop* CRouteFinder::GetHop(int index) const
{
    if (m_hops.GetCount() == 0)
    {
        return nullptr;
    }
    return m_hops.ElementAt(std::clamp(index, 0, m_hops.GetCount() - 1));
}

void CRouteFinder::Format(std::string& out) const
{
    char line[96];
    for (const auto& hop : m_hops)
    {
        std::snprintf(line, sizeof line, "PE %d Port %d -> PE %d Port %d\n", int(hop->NearNode) + 1,
                      int(hop->OutPort), int(hop->FarNode) + 1, int(hop->InPort));
        out += line;
    }
}

void CRouteFinder::Dump(bool showBox) const
{
    std::string text;
    Format(text);
    if (showBox)
    {
        ShowMessage(text);
    }
    CDebugLog::GetInstance().WriteText(DEBUG_LOG_GENERAL, text);
}

namespace
{
// The usable connections of a search: the live ones but the skipped one.
bool Usable(const CConnectionPrimitive& c, int index, int skip)
{
    return !c.IsDeleted() && index != skip;
}

// Hops from every PE to toNode, by a breadth-first search backwards from it.
std::unordered_map<int32_t, int> DistancesTo(const CConnectionList& conns, int32_t toNode, int skip)
{
    std::unordered_map<int32_t, int> distance{{toNode, 0}};
    std::deque<int32_t> queue{toNode};
    while (!queue.empty())
    {
        const int32_t pe = queue.front();
        queue.pop_front();
        for (int i = 0; i < conns.GetCount(); ++i)
        {
            const CConnectionPrimitive& c = *conns.GetAt(i);
            const int32_t other = c.PE1 == pe ? c.PE2 : c.PE2 == pe ? c.PE1 : pe;
            if (Usable(c, i, skip) && other != pe && !distance.count(other))
            {
                distance[other] = distance[pe] + 1;
                queue.push_back(other);
            }
        }
    }
    return distance;
}
} // namespace

bool CRouteFinder::FindRoute(const CConnectionList* conns, int fromNode, int toNode, int skipConnection, bool)
{
    // The search gives what an exhaustive depth-first search in connection order keeps: the first of
    // the shortest paths, taking at each PE the lowest-numbered connection that stays on a shortest path.
    // The skipped connection may leave only the start, which a shortest path never returns to, so
    // leaving it out everywhere is the same.
    m_hops.RemoveAll();
    if (!conns || fromNode == toNode)
    {
        return true;
    }
    const auto distance = DistancesTo(*conns, toNode, skipConnection);
    auto at = distance.find(fromNode);
    if (at == distance.end())
    {
        return true;
    }
    int32_t pe = fromNode;
    for (int left = at->second; left > 0; --left)
    {
        for (int i = 0; i < conns->GetCount(); ++i)
        {
            const CConnectionPrimitive& c = *conns->GetAt(i);
            const bool fromEnd1 = c.PE1 == pe;
            const int32_t other = fromEnd1 ? c.PE2 : c.PE2 == pe ? c.PE1 : pe;
            const auto d = distance.find(other);
            if (Usable(c, i, skipConnection) && other != pe && d != distance.end() && d->second == left - 1)
            {
                AddHop(CRouteHop{uint32_t(fromEnd1 ? c.PE2Port : c.PE1Port),
                                 uint32_t(fromEnd1 ? c.PE1Port : c.PE2Port), uint32_t(other), uint32_t(pe)});
                pe = other;
                break;
            }
        }
    }
    return true;
}

void CRouteFinder::Reverse()
{
    CPtrVector<CRouteHop> reversed;
    for (int i = m_hops.GetCount() - 1; i >= 0; --i)
    {
        const CRouteHop& hop = *m_hops.ElementAt(i);
        reversed.Add(
            std::make_unique<CRouteHop>(CRouteHop{hop.OutPort, hop.InPort, hop.NearNode, hop.FarNode}));
    }
    m_hops = std::move(reversed);
}

bool CRouteFinder::AppendFrom(const CRouteFinder& other)
{
    if (m_hops.GetCount() == 0)
    {
        return false;
    }
    if (&other == this)
    {
        return AppendFrom(CRouteFinder(other));
    }
    const uint32_t end = m_hops.GetLast()->FarNode;
    for (int i = 0; i < other.m_hops.GetCount(); ++i)
    {
        if (other.m_hops.ElementAt(i)->FarNode == end)
        {
            for (int j = i + 1; j < other.m_hops.GetCount(); ++j)
            {
                AddHop(*other.m_hops.ElementAt(j));
            }
            break;
        }
    }
    return true;
}
