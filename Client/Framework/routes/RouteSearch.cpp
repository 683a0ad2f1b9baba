#include "RouteSearch.h"

#include "FrameworkDebug.h"
#include "FrameworkState.h"
#include "RouteGraph.h"

#include <string>

namespace
{
// The first loopback connection at the PE other than the skipped one; -1 when none.
int32_t FirstLoopback(const RioConnection* pConns, uint32_t ulNumConns, uint32_t ulNode, int32_t lSkip)
{
    for (uint32_t i = 0; i < ulNumConns; ++i)
        if (pConns[i].ulPEA == ulNode && pConns[i].ulPEB == ulNode && static_cast<int32_t>(i) != lSkip)
            return static_cast<int32_t>(i);
    return -1;
}

// With a skipped connection the search may go round a loopback of the start first: behind it, the
// skipped connection is allowed again. That detour wins when it is shorter, or as short and first in
// connection order.
void TryLoopbackDetour(const RioConnection* pConns, uint32_t ulNumConns, uint32_t ulStartNode,
                       const CRouteGraph& graph, const std::vector<uint16_t>& distances, int32_t lSkip,
                       int32_t lFirstConn, std::vector<RouteHop>& best)
{
    const int32_t lStart = graph.IndexOf(ulStartNode);
    const int32_t loop = lSkip < 0 ? -1 : FirstLoopback(pConns, ulNumConns, ulStartNode, lSkip);
    if (loop < 0)
        return;
    std::vector<RouteHop> tail;
    if (graph.Walk(lStart, distances.data(), -1, tail) < 0)
        return;
    const size_t length = tail.size() + 1;
    if (!best.empty() && (length > best.size() || (length == best.size() && loop > lFirstConn)))
        return;
    const RioConnection& c = pConns[loop];
    best.assign(1, RouteHop{c.ulPortB, c.ulPortA, c.ulPEA, c.ulPEA});
    best.insert(best.end(), tail.begin(), tail.end());
}
} // namespace

uint32_t TWFM_RT_FindOptimumRoute(const RioConnection* pConns, uint32_t ulNumConns, uint32_t ulStartNode,
                                  uint32_t ulEndNode, int32_t lSkipConnection, uint32_t ulContinue)
{
    (void)ulContinue;
    std::vector<RouteHop>& best = TWFM_State().bestPath;
    best.clear();
    DebugPrintf(TWFM_DEBUG_ROUTING,
                "TWFM_RT_FindOptimumRoute Level %2d: Finding optimum route from PE %d to PE %d\n", 1,
                ulStartNode, ulEndNode);
    if (ulStartNode == ulEndNode || !pConns)
        return 1;
    const CRouteGraph graph(pConns, ulNumConns);
    const int32_t start = graph.IndexOf(ulStartNode);
    std::vector<uint16_t> distances;
    // The path never comes back to its start, so the distances leave the start out.
    graph.Distances(graph.IndexOf(ulEndNode), start, distances);
    const int32_t first = graph.Walk(start, distances.data(), lSkipConnection, best);
    TryLoopbackDetour(pConns, ulNumConns, ulStartNode, graph, distances, lSkipConnection, first, best);
    return 1;
}

uint32_t TWFM_RT_GetOptimumRoute(const RouteHop** ppPath)
{
    const std::vector<RouteHop>& best = TWFM_State().bestPath;
    if (ppPath)
        *ppPath = best.data();
    return static_cast<uint32_t>(best.size());
}

void TWFM_RT_DumpRoute(const RouteHop* pPath, uint32_t ulNumHops)
{
    if (!DebugTextWanted(TWFM_DEBUG_ROUTING) || !pPath)
        return;
    std::string text;
    char line[96];
    for (uint32_t i = 0; i < ulNumHops && text.size() < 900; ++i)
    {
        std::snprintf(line, sizeof line, "PE %d Port %d -> PE %d Port %d\n", pPath[i].ulNearPE,
                      pPath[i].ulOutPort, pPath[i].ulFarPE, pPath[i].ulInPort);
        text += line;
    }
    DebugPrintf(TWFM_DEBUG_ROUTING, "%s", text.c_str());
}

void TWFM_RT_DumpNodeList(const uint32_t* pulNodes, uint32_t ulCount)
{
    if (!DebugTextWanted(TWFM_DEBUG_ROUTING) || !pulNodes)
        return;
    std::string text = "Node List: ";
    for (uint32_t i = 0; i < ulCount && text.size() < 1000; ++i)
        text += std::to_string(pulNodes[i]) + " ";
    DebugPrintf(TWFM_DEBUG_ROUTING, "%s\n", text.c_str());
}
