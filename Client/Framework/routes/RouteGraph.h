#pragma once

#include "FrameworkTypes.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The connection records as an adjacency structure for shortest-path routing. A path search finds,
// among the paths of fewest hops, the one whose hops take the lowest-numbered connections first: the
// path an exhaustive depth-first search in connection order keeps. It does so in time linear in the
// connections: hop distances to the target by breadth-first search, then a walk from the start that at
// each PE takes the lowest-numbered connection to a PE one hop nearer.
class CRouteGraph
{
public:
    static constexpr uint16_t kUnreachable = 0xFFFF;

    CRouteGraph(const RioConnection* pConns, uint32_t ulNumConns);

    // Dense index of a node number; -1 when no connection touches it.
    int32_t IndexOf(uint32_t ulNode) const;
    uint32_t NodeCount() const { return static_cast<uint32_t>(m_nodes.size()); }

    // Hop distances of every node to the target, not passing through the excluded node (-1 for none).
    // The reached nodes go to pOrder, when given, nearest first.
    void Distances(int32_t lTarget, int32_t lExcluded, std::vector<uint16_t>& distances,
                   std::vector<uint32_t>* pOrder = nullptr) const;

    // The path from start down the distances; skip is a connection index never taken as the first hop.
    // Returns the connection of the first hop, -1 for no path.
    int32_t Walk(int32_t lStart, const uint16_t* pDistances, int32_t lSkip,
                 std::vector<RouteHop>& path) const;

    static constexpr uint16_t kNoArc = 0xFFFF;

    // For every node the hop a path to the target takes from it: the first arc, in connection order,
    // to a node one hop nearer (kNoArc at the target and where it cannot be reached). With these, each
    // path to the target costs only its own length. The hop of node n is pNext[n * ulStride]: one
    // column of a node-major table of all targets, so that paths from one PE to targets that follow
    // one another read neighbouring memory.
    void NextArcs(const std::vector<uint16_t>& distances, uint16_t* pNext, size_t ulStride) const;
    // The far node of the hop from node by the table (-1 where it has none) and, when asked, the hop.
    int32_t FarOf(uint32_t ulNode, const uint16_t* pNext, size_t ulStride, RouteHop* pHop) const;
    void WalkArcs(int32_t lStart, int32_t lTarget, const uint16_t* pNext, size_t ulStride,
                  std::vector<RouteHop>& path) const;

private:
    struct Arc
    {
        uint32_t ulConn;
        uint32_t ulFar; // dense index
        uint32_t ulNearPort;
        uint32_t ulFarPort;
    };

    uint32_t Intern(uint32_t ulNode);
    const Arc* NextHop(uint32_t ulNode, const uint16_t* pDistances, int32_t lSkip) const;

    std::unordered_map<uint32_t, uint32_t> m_index;
    std::vector<uint32_t> m_nodes; // node number per dense index
    std::vector<uint32_t> m_first; // arcs of node n: m_arcs[m_first[n] .. m_first[n+1])
    std::vector<Arc> m_arcs;       // per node in connection order
};
