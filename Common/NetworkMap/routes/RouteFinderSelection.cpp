// The path the user selected on the map: PE, optional connection, PE, and so on.
#include "ConnectionList.h"
#include "DebugLog.h"
#include "NetworkModel.h"
#include "RouteFinder.h"

#include <vector>

namespace
{
// The live connections between two PEs, in list order: a deleted link carries no packets.
std::vector<const CConnectionPrimitive*> LiveBetween(const CConnectionList& conns, int32_t a, int32_t b)
{
    std::vector<const CConnectionPrimitive*> live;
    int pos = -1;
    for (const CConnectionPrimitive* c = conns.FindFirstBetween(a, b, pos); c;
         c = conns.FindNextBetween(a, b, pos))
    {
        if (!c->IsDeleted())
        {
            live.push_back(c);
        }
    }
    return live;
}

// The connection between two PEs the path takes: the only one, the first one when none was chosen, or
// the one the chosen edge draws.
int ChooseConnection(CNetworkModel& net, int32_t a, int32_t b, const CDrawPrimitive* chosenEdge,
                     const CConnectionPrimitive*& connection)
{
    const std::vector<const CConnectionPrimitive*> live = LiveBetween(net.ActiveConnections, a, b);
    if (live.empty())
    {
        CDebugLog::GetInstance().WriteText(DEBUG_LOG_GENERAL, "No route\n");
        return CRouteFinder::kNoConnection;
    }
    connection = live.front();
    if (live.size() == 1 || !chosenEdge)
    {
        return CRouteFinder::kPathComplete;
    }
    for (const CConnectionPrimitive* c : live)
    {
        const CDrawEdge* edge = net.CurrentEdges().FindByConnection(c->GetID());
        if (edge && edge->AssociatedPrimitive == chosenEdge->AssociatedPrimitive)
        {
            connection = c;
            return CRouteFinder::kPathComplete;
        }
    }
    return CRouteFinder::kConnectionAmbiguous;
}

// Stands for the end of the selection in NextPE.
constexpr int kEndOfList = -1;

// The next PE node of the path from entry n on (b) and the edge picked to reach it, if any; a result
// code, or kEndOfList when the selection ends before the entry.
int NextPE(const CNetworkModel& net, const CSelectionList& list, int& n, const CDrawPrimitive*& chosenEdge,
           const CDrawPrimitive*& b)
{
    const CSelectedItem* entry = list.ElementAt(n++);
    if (!entry)
    {
        return kEndOfList;
    }
    chosenEdge = nullptr;
    if (entry->DrawType == CDrawPrimitive::kPEConnEdge)
    {
        chosenEdge = net.FindDrawObject(entry->UniqueID);
        entry = list.ElementAt(n++);
        if (!entry)
        {
            return CRouteFinder::kTooFewPEs;
        }
        if (entry->DrawType != CDrawPrimitive::kPENode)
        {
            return CRouteFinder::kPENodeExpected;
        }
    }
    else if (entry->DrawType != CDrawPrimitive::kPENode)
    {
        return CRouteFinder::kWrongObject;
    }
    b = net.FindDrawObject(entry->UniqueID);
    return b ? CRouteFinder::kPathComplete : CRouteFinder::kPENodeExpected;
}

// Appends the hop from PE a to PE b over the connection.
void PushHop(CRouteFinder& route, const CConnectionPrimitive& c, int32_t a, int32_t b)
{
    const bool aIsEnd1 = c.PE1 == a;
    const int32_t outPort = aIsEnd1 ? c.PE1Port : c.PE2Port, inPort = aIsEnd1 ? c.PE2Port : c.PE1Port;
    route.AddHop(CRouteHop{uint32_t(inPort), uint32_t(outPort), uint32_t(b), uint32_t(a)});
    CDebugLog::GetInstance().Write(DEBUG_LOG_GENERAL,
                                   "\tPushed entry %d:%d <-> %d:%d.  NumEntries now = %d\n", outPort, a,
                                   inPort, b, route.GetNumHops());
}
} // namespace

int CRouteFinder::BuildFromSelection(CNetworkModel* net, bool selectionOrder)
{
    if (net->CountSelected(CDrawPrimitive::kPENode) < 2)
    {
        return kTooFewPEs;
    }
    const CSelectionList& list = selectionOrder ? net->SelectionOrder : net->RecentFirst;
    const CSelectedItem* first = list.ElementAt(0);
    const CDrawPrimitive* a = first ? net->FindDrawObject(first->UniqueID) : nullptr;
    if (!first || first->DrawType != CDrawPrimitive::kPENode || !a)
    {
        return kPENodeExpected;
    }
    for (int n = 1, pes = 1;; ++pes)
    {
        const CDrawPrimitive* chosenEdge = nullptr;
        const CDrawPrimitive* b = nullptr;
        const int step = NextPE(*net, list, n, chosenEdge, b);
        if (step == kEndOfList)
        {
            return pes == 1 ? kTooFewPEs : kPathComplete;
        }
        const CConnectionPrimitive* c = nullptr;
        const int code = step == kPathComplete ? ChooseConnection(*net, a->AssociatedPrimitive,
                                                                  b->AssociatedPrimitive, chosenEdge, c)
                                               : step;
        if (code != kPathComplete)
        {
            return code;
        }
        PushHop(*this, *c, a->AssociatedPrimitive, b->AssociatedPrimitive);
        a = b;
    }
}
