/*
 * Builds an undirected graph from a connection list and finds routes with the fewest hops in it.
 * Nodes get dense indices, and the arcs of node n lie side by side from m_first[n] up to m_first[n
 * + 1]. Distances searches outward from a target; Walk then follows those distances directly,
 * while NextArcs condenses them into a table that FarOf and WalkArcs read. Searches and walks take
 * the indices IndexOf returns, not node IDs. Ties go to the earliest connection.
 */
#include "RouteGraph.h"

#include <algorithm>

CRouteGraph::CRouteGraph(const RioConnection* pConns, uint32_t ulNumConns)
{
    std::vector<uint32_t> degree;
    std::vector<std::pair<uint32_t, uint32_t>> ends(ulNumConns);
    for (uint32_t i = 0; i < ulNumConns; ++i)
    {
        ends[i] = {Intern(pConns[i].ulPEA), Intern(pConns[i].ulPEB)};
        // Interning may have added up to two nodes; the new ones start at degree 0 and existing
        // counts are kept.
        degree.resize(m_nodes.size(), 0);
        ++degree[ends[i].first];
        // A connection from a node to itself counts once here and is stored once below; the two
        // passes must agree or the arcs would overrun their ranges.
        if (ends[i].second != ends[i].first)
            ++degree[ends[i].second];
    }
    // Running sums of the degrees: 2, 1, 1 become 0, 2, 3, 4, so the last element is the number of
    // arcs.
    m_first.assign(m_nodes.size() + 1, 0);
    for (size_t n = 0; n < m_nodes.size(); ++n)
        m_first[n + 1] = m_first[n] + degree[n];
    m_arcs.resize(m_first.back());
    std::vector<uint32_t> fill(m_first.begin(), m_first.end() - 1);
    // Connections in index order, so each node's arcs stay in connection order.
    for (uint32_t i = 0; i < ulNumConns; ++i)
    {
        const auto [a, b] = ends[i];
        m_arcs[fill[a]++] = Arc{i, b, pConns[i].ulPortA, pConns[i].ulPortB};
        if (b != a)
            m_arcs[fill[b]++] = Arc{i, a, pConns[i].ulPortB, pConns[i].ulPortA};
    }
}

uint32_t CRouteGraph::Intern(uint32_t ulNode)
{
    // emplace leaves an existing entry alone, so a repeated ID keeps its first index.
    const auto [it, added] = m_index.emplace(ulNode, static_cast<uint32_t>(m_nodes.size()));
    if (added)
        m_nodes.push_back(ulNode);
    return it->second;
}

int32_t CRouteGraph::IndexOf(uint32_t ulNode) const
{
    const auto it = m_index.find(ulNode);
    return it == m_index.end() ? -1 : static_cast<int32_t>(it->second);
}

// Breadth-first search from the target. The queue is never popped, so it ends up holding the
// reached nodes nearest first, with the target in front; pOrder hands that to the caller. A
// negative or excluded target leaves all nodes unreachable and the order empty.
void CRouteGraph::Distances(int32_t lTarget, int32_t lExcluded, std::vector<uint16_t>& distances,
                            std::vector<uint32_t>* pOrder) const
{
    distances.assign(m_nodes.size(), kUnreachable);
    std::vector<uint32_t> local;
    std::vector<uint32_t>& queue = pOrder ? *pOrder : local;
    queue.clear();
    if (lTarget < 0 || lTarget == lExcluded)
        return;
    queue.push_back(static_cast<uint32_t>(lTarget));
    distances[static_cast<size_t>(lTarget)] = 0;
    for (size_t head = 0; head < queue.size(); ++head)
    {
        const uint32_t node = queue[head];
        const uint16_t next = static_cast<uint16_t>(distances[node] + 1);
        // A real distance equal to the marker would make a reached node look unvisited, so the
        // search does not expand beyond this point.
        if (next == kUnreachable)
            continue;
        for (uint32_t a = m_first[node]; a < m_first[node + 1]; ++a)
        {
            const uint32_t far = m_arcs[a].ulFar;
            if (distances[far] == kUnreachable && static_cast<int32_t>(far) != lExcluded)
            {
                distances[far] = next;
                queue.push_back(far);
            }
        }
    }
}

// Compares only the neighbours' distances, not the node's own, so the arc returned may lead no
// nearer to the target; Walk checks that. Null when no usable neighbour is reachable.
const CRouteGraph::Arc* CRouteGraph::NextHop(uint32_t ulNode, const uint16_t* pDistances, int32_t lSkip) const
{
    const Arc* best = nullptr;
    for (uint32_t a = m_first[ulNode]; a < m_first[ulNode + 1]; ++a)
    {
        const Arc& arc = m_arcs[a];
        if (arc.ulFar == ulNode || static_cast<int32_t>(arc.ulConn) == lSkip)
            continue;
        // The first arc to the nearest neighbour wins: arcs are in connection order.
        if (pDistances[arc.ulFar] != kUnreachable &&
            (!best || pDistances[arc.ulFar] < pDistances[best->ulFar]))
            best = &arc;
    }
    return best;
}

// Returns the connection of the first hop, or -1 with an empty path when there is no route or the
// start is already the target. lSkip bars a connection for the first hop only.
int32_t CRouteGraph::Walk(int32_t lStart, const uint16_t* pDistances, int32_t lSkip,
                          std::vector<RouteHop>& path) const
{
    path.clear();
    if (lStart < 0)
        return -1;
    int32_t first = -1;
    uint32_t node = static_cast<uint32_t>(lStart);
    while (pDistances[node] != 0)
    {
        const Arc* hop = NextHop(node, pDistances, path.empty() ? lSkip : -1);
        // The first hop may lead to a node no nearer than the start, as a detour around lSkip can
        // require. Every later hop must lower the distance, which guarantees that the loop ends.
        if (!hop || (!path.empty() && pDistances[hop->ulFar] >= pDistances[node]))
        {
            path.clear();
            return -1;
        }
        if (path.empty())
            first = static_cast<int32_t>(hop->ulConn);
        path.push_back(RouteHop{hop->ulFarPort, hop->ulNearPort, m_nodes[hop->ulFar], m_nodes[node]});
        node = hop->ulFar;
    }
    return first;
}

// Stores each node's hop as a position among its own arcs. Entries lie ulStride apart so that
// several targets can share one block: with a stride of 32, node 3 uses pNext[96].
void CRouteGraph::NextArcs(const std::vector<uint16_t>& distances, uint16_t* pNext, size_t ulStride) const
{
    for (uint32_t node = 0; node < m_nodes.size(); ++node)
    {
        uint16_t& next = pNext[node * ulStride];
        next = kNoArc;
        if (distances[node] == 0 || distances[node] == kUnreachable)
            continue;
        // The sum is computed as int, so an unreachable neighbour's marker cannot wrap round to a
        // small distance and match.
        for (uint32_t a = m_first[node]; a < m_first[node + 1]; ++a)
            if (distances[m_arcs[a].ulFar] + 1 == distances[node])
            {
                next = static_cast<uint16_t>(a - m_first[node]);
                break;
            }
    }
}

// Returns the next node's index, or -1 at the target and at unreachable nodes, in which case pHop
// is left untouched.
int32_t CRouteGraph::FarOf(uint32_t ulNode, const uint16_t* pNext, size_t ulStride, RouteHop* pHop) const
{
    const uint16_t next = pNext[ulNode * ulStride];
    if (next == kNoArc)
        return -1;
    const Arc& arc = m_arcs[m_first[ulNode] + next];
    if (pHop)
        *pHop = RouteHop{arc.ulFarPort, arc.ulNearPort, m_nodes[arc.ulFar], m_nodes[ulNode]};
    return static_cast<int32_t>(arc.ulFar);
}

// The table must come from NextArcs on this same graph with the same stride, since its entries are
// relative to m_first. The path stays empty when the start is negative, is the target or cannot
// reach it.
void CRouteGraph::WalkArcs(int32_t lStart, int32_t lTarget, const uint16_t* pNext, size_t ulStride,
                           std::vector<RouteHop>& path) const
{
    path.clear();
    if (lStart < 0)
        return;
    // Each hop comes one nearer to the target, so a path has fewer hops than there are nodes. The
    // target's own hop (none) is known without reading the table: a read per path saved.
    for (uint32_t node = static_cast<uint32_t>(lStart); static_cast<int32_t>(node) != lTarget &&
                                                        pNext[node * ulStride] != kNoArc &&
                                                        path.size() < m_nodes.size();)
    {
        const Arc& arc = m_arcs[m_first[node] + pNext[node * ulStride]];
        path.push_back(RouteHop{arc.ulFarPort, arc.ulNearPort, m_nodes[arc.ulFar], m_nodes[node]});
        node = arc.ulFar;
    }
}
