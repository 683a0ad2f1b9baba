// Routing-table generation: the route lists of the listed switches from the shortest paths between
// every pair of routable PEs.
#include "FrameworkDebug.h"
#include "RouteGraph.h"
#include "RoutePool.h"
#include "RouteSearch.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
bool IsRoutable(const RioPE& pe)
{
    return pe.ulHasDestID || (pe.ulUseLongDestIDs ? pe.wNumLongVDIDs : pe.wNumVDIDs) > 0;
}

uint16_t DestIDOf(const RioPE& pe)
{
    return pe.ulUseLongDestIDs ? pe.wLongDestID : pe.wDestID;
}

// The PE's VDIDs of its ID size; a count beyond the record's places is not trusted.
uint32_t VdidsOf(const RioPE& pe, const uint16_t** ppIDs)
{
    *ppIDs = pe.ulUseLongDestIDs ? pe.awLongVDIDs : pe.awVDIDs;
    return std::min<uint32_t>(pe.ulUseLongDestIDs ? pe.wNumLongVDIDs : pe.wNumVDIDs, TWFM_MAX_VDIDS);
}

void AddEntry(RioPE& sw, uint32_t ulList, uint16_t wDestID, uint32_t ulPort, uint32_t ulType)
{
    if (ulList >= TWFM_MAX_PORTS)
        return;
    int32_t& handle = sw.alRouteLists[ulList];
    if (handle == -1)
        handle = TWFM_RT_AllocRouteList();
    const RouteEntry entry{wDestID, static_cast<uint8_t>(ulPort), ulType, 0};
    TWFM_RT_AddRouteEntry(handle, &entry);
}

// Entries on switch sw for traffic to target: its destination ID (when it has one) and its VDIDs.
void AddTargetEntries(RioPE& sw, const RioPE& target, uint32_t ulList, uint32_t ulPort, const char* pszIDText,
                      const char* pszVdidText)
{
    if (target.ulHasDestID)
    {
        DebugPrintf(TWFM_DEBUG_ROUTING, pszIDText, sw.ulNodeID + 1, DestIDOf(target), ulList, ulPort);
        AddEntry(sw, ulList, DestIDOf(target), ulPort, eTWFM_RouteTypePort);
    }
    const uint16_t* ids = nullptr;
    const uint32_t count = VdidsOf(target, &ids);
    for (uint32_t v = 0; v < count; ++v)
    {
        DebugPrintf(TWFM_DEBUG_ROUTING, pszVdidText, sw.ulNodeID + 1, ids[v], ulList, ulPort);
        AddEntry(sw, ulList, ids[v], ulPort, eTWFM_RouteTypePort);
    }
}

struct Generation
{
    uint32_t ulNumPEs;
    RioPE* pPEs;
    std::vector<uint32_t> listedCount; // how often each PE index is in the switch list
};

// Forward and reverse entries on every listed switch inside the path from a to b.
void AddPathEntries(Generation& g, RioPE& a, RioPE& b, const std::vector<RouteHop>& path)
{
    for (size_t t = 1; t < path.size(); ++t)
    {
        const uint32_t node = path[t - 1].ulFarPE;
        if (node >= g.ulNumPEs)
            continue;
        RioPE& sw = g.pPEs[node];
        for (uint32_t n = 0; n < g.listedCount[node]; ++n)
        {
            const bool perPort = sw.ulPerPortRouting != 0;
            AddTargetEntries(sw, b, perPort ? path[t - 1].ulInPort : 0, path[t].ulOutPort,
                             "Adding forward port route to node %d, DestID %d, Table %d, Port %d\n",
                             "Adding forward VDID port route to node %d, DestID %d, Table %d, Port %d\n");
            const uint32_t reverseList = perPort ? path[t].ulOutPort : 0;
            DebugPrintf(TWFM_DEBUG_ROUTING, "RouteEntry:  InputPort:%d DestID:%d OutputPort:%d\n",
                        reverseList, DestIDOf(a), path[t - 1].ulInPort);
            AddTargetEntries(sw, a, reverseList, path[t - 1].ulInPort,
                             "Adding reverse port route to node %d, DestID %d, Table %d, Port %d\n",
                             "Adding reverse VDID port route to node %d, DestID %d, Table %d, Port %d\n");
        }
    }
}

void AddMulticastEntries(RioPE& sw)
{
    if (!sw.ulMcastNeedsRoutes || !sw.pMcastMasks)
        return;
    const uint32_t lists = sw.ulPerPortRouting ? std::min(sw.ulNumPorts, TWFM_MAX_PORTS) : 1;
    for (uint32_t m = 0; m < sw.ulNumMcastMasks; ++m)
    {
        const RioMulticastMask& mask = sw.pMcastMasks[m];
        for (uint32_t d = 0; mask.pulDestIDs && d < mask.ulNumDestIDs; ++d)
            for (uint32_t list = 0; list < lists; ++list)
            {
                DebugPrintf(TWFM_DEBUG_ROUTING, "Adding multicast route to node %d\n", sw.ulNodeID + 1);
                AddEntry(sw, list, static_cast<uint16_t>(mask.pulDestIDs[d]), mask.ulMaskID & 0xFF,
                         eTWFM_RouteTypeMCast);
            }
    }
}

void DiscardTables(RioPE& sw, uint32_t ulPosition)
{
    DebugPrintf(TWFM_DEBUG_ROUTING, "Discarding existing routing tables for node %d.\n", ulPosition + 1);
    for (int32_t& handle : sw.alRouteLists)
    {
        if (handle != -1)
            TWFM_RT_FreeRouteList(handle);
        handle = -1;
    }
}

uint32_t CountSteps(uint32_t ulNumPEs, const RioPE* pPEs)
{
    uint32_t steps = 0;
    for (uint32_t i = 0; i + 1 < ulNumPEs; ++i)
        steps += IsRoutable(pPEs[i]) ? 1 : 0;
    return steps;
}
} // namespace

void TWFM_RT_GenerateRoutingTables(uint32_t ulNumPEs, RioPE* pPEs, uint32_t ulNumConns,
                                   const RioConnection* pConns, const uint32_t* pulSwitchIndices,
                                   uint32_t ulNumSwitches, TWFM_RT_ProgressFn pfnProgress, void* pUser)
{
    if (!pPEs || (!pConns && ulNumConns > 0) || (!pulSwitchIndices && ulNumSwitches > 0))
        return;
    Generation g{ulNumPEs, pPEs, std::vector<uint32_t>(ulNumPEs, 0)};
    for (uint32_t s = 0; s < ulNumSwitches; ++s)
        if (pulSwitchIndices[s] < ulNumPEs)
        {
            DiscardTables(pPEs[pulSwitchIndices[s]], s);
            ++g.listedCount[pulSwitchIndices[s]];
        }
    const uint32_t totalSteps = pfnProgress ? CountSteps(ulNumPEs, pPEs) : 0;
    if (pfnProgress)
        DebugPrintf(TWFM_DEBUG_ROUTING, "Total number of steps is %d.\n", totalSteps);

    // The hops towards each routable PE, found once and shared by every path that ends there.
    const CRouteGraph graph(pConns, ulNumConns);
    std::vector<std::vector<uint16_t>> nextTo(ulNumPEs);
    std::vector<uint16_t> distances;
    for (uint32_t j = 1; j < ulNumPEs; ++j)
        if (IsRoutable(pPEs[j]) && graph.IndexOf(pPEs[j].ulNodeID) >= 0)
        {
            graph.Distances(graph.IndexOf(pPEs[j].ulNodeID), -1, distances);
            graph.NextArcs(distances, nextTo[j]);
        }

    std::vector<RouteHop> path;
    uint32_t step = 0;
    for (uint32_t i = 0; i + 1 < ulNumPEs; ++i)
    {
        RioPE& a = pPEs[i];
        if (!IsRoutable(a))
            continue;
        const int32_t start = graph.IndexOf(a.ulNodeID);
        for (uint32_t j = i + 1; j < ulNumPEs; ++j)
        {
            RioPE& b = pPEs[j];
            if (!IsRoutable(b))
                continue;
            if (pfnProgress)
            {
                char text[96];
                std::snprintf(text, sizeof text, "Optimizing routes between PE %d and PE %d", a.ulNodeID + 1,
                              b.ulNodeID + 1);
                if (pfnProgress(text, step, totalSteps, pUser) == 0)
                    pfnProgress = nullptr;
            }
            DebugPrintf(TWFM_DEBUG_ROUTING, "Finding routes from PE %d (Type=%08x) to PE %d (Type=%08x)\n",
                        a.ulNodeID, a.ulType, b.ulNodeID, b.ulType);
            if (start >= 0 && !nextTo[j].empty())
                graph.WalkArcs(start, nextTo[j].data(), path);
            else
                path.clear();
            TWFM_RT_DumpRoute(path.data(), static_cast<uint32_t>(path.size()));
            AddPathEntries(g, a, b, path);
        }
        ++step;
    }
    for (uint32_t s = 0; s < ulNumSwitches; ++s)
        if (pulSwitchIndices[s] < ulNumPEs)
            AddMulticastEntries(pPEs[pulSwitchIndices[s]]);
}
