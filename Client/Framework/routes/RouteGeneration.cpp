// Routing-table generation: the route lists of the listed switches from the shortest paths between
// every pair of routable PEs.
#include "FrameworkDebug.h"
#include "FrameworkState.h"
#include "RouteGraph.h"
#include "RoutePool.h"
#include "RouteSearch.h"

#include <algorithm>
#include <cstdint>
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

struct Generation
{
    uint32_t ulNumPEs = 0;
    RioPE* pPEs = nullptr;
    bool bTrace = false; // routing debug texts wanted
    // What every entry needs of a listed switch, kept apart from its record: the records lie
    // kilobytes apart, these side by side.
    struct Listed
    {
        uint32_t ulTimes = 0;       // how often the PE index is in the switch list
        uint32_t ulFirstHandle = 0; // its handles in handles[]: one list, or one per port
        bool bPerPort = false;
    };
    std::vector<Listed> listed{};   // per PE index
    std::vector<int32_t> handles{}; // copies of the listed switches' handles
    std::vector<uint64_t> counts{}; // entries each of these lists will receive, as room to reserve
    // Where each routed ID already has its entry in each of these lists (position + 1, 0 for none), by
    // the ID's place in ids; made when a list receives its first entry.
    std::vector<std::vector<uint32_t>> where{};
    std::vector<int32_t> idPlace{}; // per destination ID: its place among the routed IDs, or -1
    uint32_t ulNumIDs = 0;
    // The IDs routed to each PE: its destination ID (when it has one), then its VDIDs; none for a PE
    // that is not routable. Every pair reads them.
    struct Ends
    {
        bool bHasDestID = false;
        uint8_t ucCount = 0;
        uint16_t awIDs[1 + TWFM_MAX_VDIDS] = {};
    };
    std::vector<Ends> ends{}; // per PE index
};

// Enters one entry of a path in a listed switch's list. A switch lies on the paths of many pairs, and a
// later entry for an ID would override an earlier one when the table is written: the list keeps one
// entry per ID, in the place of its first, with the port of its last. So a list holds at most one
// entry per routed ID, not one per pair, and the lists of a large fabric stay the size of its tables.
void AppendPathEntry(Generation& g, uint32_t ulNode, uint32_t ulList, uint16_t wDestID, uint32_t ulPort)
{
    if (ulList >= TWFM_MAX_PORTS)
        return;
    RioPE& sw = g.pPEs[ulNode];
    const size_t slot = g.listed[ulNode].ulFirstHandle + ulList;
    int32_t& handle = g.handles[slot];
    if (handle == -1)
    {
        handle = sw.alRouteLists[ulList] = TWFM_RT_AllocRouteList();
        // Without room the list just grows as it fills.
        const uint64_t count = std::min<uint64_t>(g.counts[slot], g.ulNumIDs);
        if (handle >= 0)
            TWFM_RT_ReserveRouteEntries(handle, static_cast<uint32_t>(count));
        g.where[slot].assign(g.ulNumIDs, 0);
    }
    if (handle < 0)
        return;
    RouteList& list = TWFM_State().routePool[static_cast<size_t>(handle)].list;
    uint32_t& at = g.where[slot][static_cast<size_t>(g.idPlace[wDestID])];
    if (at != 0)
    {
        list.pEntries[at - 1].ucPort = static_cast<uint8_t>(ulPort);
        return;
    }
    const RouteEntry entry{wDestID, static_cast<uint8_t>(ulPort), eTWFM_RouteTypePort, 0};
    if (list.ulCount < list.ulCapacity)
        list.pEntries[list.ulCount++] = entry;
    else if (!TWFM_RT_AddRouteEntry(handle, &entry)) // grows the list, or refuses without memory
        return;
    at = list.ulCount;
}

// Entries on a listed switch for traffic to a target: its destination ID (when it has one) and its
// VDIDs. The debug texts are formatted only when routing texts are wanted: there is one per entry.
void AddTargetEntries(Generation& g, uint32_t ulNode, const Generation::Ends& target, uint32_t ulList,
                      uint32_t ulPort, const char* pszIDText, const char* pszVdidText)
{
    for (uint32_t k = 0; k < target.ucCount; ++k)
    {
        if (g.bTrace)
            DebugPrintf(TWFM_DEBUG_ROUTING, k == 0 && target.bHasDestID ? pszIDText : pszVdidText,
                        g.pPEs[ulNode].ulNodeID + 1, target.awIDs[k], ulList, ulPort);
        AppendPathEntry(g, ulNode, ulList, target.awIDs[k], ulPort);
    }
}

// Forward and reverse entries on every listed switch inside the path from PE index a to b.
void AddPathEntries(Generation& g, uint32_t a, uint32_t b, const std::vector<RouteHop>& path)
{
    for (size_t t = 1; t < path.size(); ++t)
    {
        const uint32_t node = path[t - 1].ulFarPE;
        if (node >= g.ulNumPEs || g.listed[node].ulTimes == 0)
            continue;
        const bool perPort = g.listed[node].bPerPort;
        for (uint32_t n = 0; n < g.listed[node].ulTimes; ++n)
        {
            AddTargetEntries(g, node, g.ends[b], perPort ? path[t - 1].ulInPort : 0, path[t].ulOutPort,
                             "Adding forward port route to node %d, DestID %d, Table %d, Port %d\n",
                             "Adding forward VDID port route to node %d, DestID %d, Table %d, Port %d\n");
            const uint32_t reverseList = perPort ? path[t].ulOutPort : 0;
            if (g.bTrace)
                DebugPrintf(TWFM_DEBUG_ROUTING, "RouteEntry:  InputPort:%d DestID:%d OutputPort:%d\n",
                            reverseList, DestIDOf(g.pPEs[a]), path[t - 1].ulInPort);
            AddTargetEntries(g, node, g.ends[a], reverseList, path[t - 1].ulInPort,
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

Generation::Ends EndsOf(const RioPE& pe)
{
    Generation::Ends ends;
    ends.bHasDestID = pe.ulHasDestID != 0;
    if (ends.bHasDestID)
        ends.awIDs[ends.ucCount++] = DestIDOf(pe);
    const uint16_t* ids = nullptr;
    const uint32_t count = VdidsOf(pe, &ids);
    for (uint32_t v = 0; v < count; ++v)
        ends.awIDs[ends.ucCount++] = ids[v];
    return ends;
}

// Discards the listed switches' tables and notes what their entries need.
void ListSwitches(Generation& g, const uint32_t* pulSwitchIndices, uint32_t ulNumSwitches)
{
    for (uint32_t s = 0; s < ulNumSwitches; ++s)
    {
        if (pulSwitchIndices[s] >= g.ulNumPEs)
            continue;
        RioPE& sw = g.pPEs[pulSwitchIndices[s]];
        Generation::Listed& listed = g.listed[pulSwitchIndices[s]];
        DiscardTables(sw, s);
        if (listed.ulTimes++ > 0)
            continue;
        listed.bPerPort = sw.ulPerPortRouting != 0;
        listed.ulFirstHandle = static_cast<uint32_t>(g.handles.size());
        // The discarded tables left every handle at -1.
        g.handles.resize(g.handles.size() + (listed.bPerPort ? TWFM_MAX_PORTS : 1), -1);
        g.counts.resize(g.handles.size(), 0);
    }
}

// Counts the entries the paths to target j will leave in each list of the listed switches, from the
// tree the hops towards j form: a switch receives a forward entry per ID of j for every source below
// it, and a reverse entry per ID of each such source. Sources are the routable PEs before j.
void CountEntriesTo(Generation& g, const CRouteGraph& graph, uint32_t j, const uint16_t* pNext,
                    size_t ulStride, const std::vector<uint32_t>& order, const std::vector<int32_t>& nodeOf)
{
    std::vector<uint64_t> sources(graph.NodeCount(), 0), ids(graph.NodeCount(), 0);
    for (uint32_t i = 0; i < j; ++i)
        if (g.ends[i].ucCount > 0 && nodeOf[i] >= 0)
        {
            ++sources[static_cast<size_t>(nodeOf[i])];
            ids[static_cast<size_t>(nodeOf[i])] += g.ends[i].ucCount;
        }
    // Farthest first, so that a node has its whole subtree when its parent takes it; order[0] is j.
    for (size_t k = order.size(); k-- > 1;)
    {
        RouteHop in{}, out{};
        const int32_t parent = graph.FarOf(order[k], pNext, ulStride, &in);
        if (parent < 0)
            continue;
        const uint32_t pe = in.ulFarPE;
        if (static_cast<uint32_t>(parent) != order[0] && pe < g.ulNumPEs && g.listed[pe].ulTimes > 0 &&
            graph.FarOf(static_cast<uint32_t>(parent), pNext, ulStride, &out) >= 0)
        {
            const Generation::Listed& sw = g.listed[pe];
            const uint32_t forward = sw.bPerPort ? in.ulInPort : 0, reverse = sw.bPerPort ? out.ulOutPort : 0;
            if (forward < TWFM_MAX_PORTS)
                g.counts[sw.ulFirstHandle + forward] += sw.ulTimes * g.ends[j].ucCount * sources[order[k]];
            if (reverse < TWFM_MAX_PORTS)
                g.counts[sw.ulFirstHandle + reverse] += sw.ulTimes * ids[order[k]];
        }
        sources[static_cast<size_t>(parent)] += sources[order[k]];
        ids[static_cast<size_t>(parent)] += ids[order[k]];
    }
}

// The hops towards each routable PE, found once and shared by every path that ends there. The table
// holds blocks of kBlock targets, node by node: the paths from one PE to targets that follow one
// another mostly pass the same nodes, so their hops share cache lines and pages. Building it also
// counts the entries each list will receive.
struct NextHops
{
    static constexpr size_t kBlock = 32;

    NextHops(Generation& g, const CRouteGraph& graph, const std::vector<int32_t>& nodeOf)
        : nodes(graph.NodeCount()), column(g.ulNumPEs, SIZE_MAX)
    {
        size_t columns = 0;
        for (uint32_t j = 1; j < g.ulNumPEs; ++j)
            if (g.ends[j].ucCount > 0 && nodeOf[j] >= 0)
                column[j] = columns++;
        table.resize((columns + kBlock - 1) / kBlock * kBlock * nodes);
        std::vector<uint16_t> distances;
        std::vector<uint32_t> order;
        for (uint32_t j = 1; j < g.ulNumPEs; ++j)
            if (Has(j))
            {
                graph.Distances(nodeOf[j], -1, distances, &order);
                graph.NextArcs(distances, Of(j), kBlock);
                CountEntriesTo(g, graph, j, Of(j), kBlock, order, nodeOf);
            }
    }
    bool Has(uint32_t j) const { return column[j] != SIZE_MAX; }
    size_t Offset(uint32_t j) const { return column[j] / kBlock * kBlock * nodes + column[j] % kBlock; }
    uint16_t* Of(uint32_t j) { return table.data() + Offset(j); }
    const uint16_t* Of(uint32_t j) const { return table.data() + Offset(j); }

    size_t nodes;
    std::vector<size_t> column; // per PE index, SIZE_MAX for no target
    std::vector<uint16_t> table;
};

uint32_t CountSteps(uint32_t ulNumPEs, const RioPE* pPEs)
{
    uint32_t steps = 0;
    for (uint32_t i = 0; i + 1 < ulNumPEs; ++i)
        steps += IsRoutable(pPEs[i]) ? 1 : 0;
    return steps;
}

// Gives each routed ID its place among them, in the order the PEs first name them.
void PlaceIDs(Generation& g)
{
    g.ends.resize(g.ulNumPEs);
    g.idPlace.assign(size_t(UINT16_MAX) + 1, -1);
    for (uint32_t i = 0; i < g.ulNumPEs; ++i)
    {
        g.ends[i] = EndsOf(g.pPEs[i]);
        for (uint32_t k = 0; k < g.ends[i].ucCount; ++k)
            if (g.idPlace[g.ends[i].awIDs[k]] < 0)
                g.idPlace[g.ends[i].awIDs[k]] = static_cast<int32_t>(g.ulNumIDs++);
    }
}

// The caller's progress callback; one that answers 0 is not called again.
struct Progress
{
    TWFM_RT_ProgressFn pfn = nullptr;
    void* pUser = nullptr;
    uint32_t ulTotal = 0;

    void Pair(const RioPE& a, const RioPE& b, uint32_t step)
    {
        if (!pfn)
            return;
        char text[96];
        std::snprintf(text, sizeof text, "Optimizing routes between PE %d and PE %d", a.ulNodeID + 1,
                      b.ulNodeID + 1);
        if (pfn(text, step, ulTotal, pUser) == 0)
            pfn = nullptr;
    }
};

// The route from PE i to PE j, its entries added to the switches on it; path is the caller's buffer.
void RoutePair(Generation& g, const CRouteGraph& graph, const NextHops& next,
               const std::vector<int32_t>& nodeOf, uint32_t i, uint32_t j, std::vector<RouteHop>& path)
{
    const RioPE& a = g.pPEs[i];
    const RioPE& b = g.pPEs[j];
    if (g.bTrace)
        DebugPrintf(TWFM_DEBUG_ROUTING, "Finding routes from PE %d (Type=%08x) to PE %d (Type=%08x)\n",
                    a.ulNodeID, a.ulType, b.ulNodeID, b.ulType);
    if (nodeOf[i] >= 0 && next.Has(j))
        graph.WalkArcs(nodeOf[i], nodeOf[j], next.Of(j), NextHops::kBlock, path);
    else
        path.clear();
    if (g.bTrace)
        TWFM_RT_DumpRoute(path.data(), static_cast<uint32_t>(path.size()));
    AddPathEntries(g, i, j, path);
}

// Every pair of PEs that have IDs, each once; a step for each first PE of a pair.
void RoutePairs(Generation& g, const CRouteGraph& graph, const NextHops& next,
                const std::vector<int32_t>& nodeOf, Progress& progress)
{
    std::vector<RouteHop> path;
    uint32_t step = 0;
    for (uint32_t i = 0; i + 1 < g.ulNumPEs; ++i)
    {
        if (g.ends[i].ucCount == 0)
            continue;
        for (uint32_t j = i + 1; j < g.ulNumPEs; ++j)
        {
            if (g.ends[j].ucCount == 0)
                continue;
            progress.Pair(g.pPEs[i], g.pPEs[j], step);
            RoutePair(g, graph, next, nodeOf, i, j, path);
        }
        ++step;
    }
}
} // namespace

void TWFM_RT_GenerateRoutingTables(uint32_t ulNumPEs, RioPE* pPEs, uint32_t ulNumConns,
                                   const RioConnection* pConns, const uint32_t* pulSwitchIndices,
                                   uint32_t ulNumSwitches, TWFM_RT_ProgressFn pfnProgress, void* pUser)
{
    if (!pPEs || (!pConns && ulNumConns > 0) || (!pulSwitchIndices && ulNumSwitches > 0))
        return;
    Generation g{ulNumPEs, pPEs, DebugTextWanted(TWFM_DEBUG_ROUTING) != 0};
    g.listed.resize(ulNumPEs);
    PlaceIDs(g);
    ListSwitches(g, pulSwitchIndices, ulNumSwitches);
    g.where.resize(g.handles.size());
    Progress progress{pfnProgress, pUser, pfnProgress ? CountSteps(ulNumPEs, pPEs) : 0};
    if (pfnProgress)
        DebugPrintf(TWFM_DEBUG_ROUTING, "Total number of steps is %d.\n", progress.ulTotal);

    const CRouteGraph graph(pConns, ulNumConns);
    std::vector<int32_t> nodeOf(ulNumPEs);
    for (uint32_t i = 0; i < ulNumPEs; ++i)
        nodeOf[i] = graph.IndexOf(pPEs[i].ulNodeID);
    const NextHops next(g, graph, nodeOf);
    RoutePairs(g, graph, next, nodeOf, progress);
    for (uint32_t s = 0; s < ulNumSwitches; ++s)
        if (pulSwitchIndices[s] < ulNumPEs)
            AddMulticastEntries(pPEs[pulSwitchIndices[s]]);
}
