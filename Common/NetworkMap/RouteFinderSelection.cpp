// The path the user selected on the map: PE, optional connection, PE, and so on.
#include "ConnectionList.h"
#include "DebugLog.h"
#include "NetworkModel.h"
#include "RouteFinder.h"

#include <vector>

namespace
{
const CSelectedItem* EntryAt(const CSelectionList& list, int n)
{
    return list.ElementAt(n);
}

// The live connections between two PEs, in list order: a deleted link carries no packets.
std::vector<const CConnectionPrimitive*> LiveBetween(const CConnectionList& conns, int32_t a, int32_t b)
{
    std::vector<const CConnectionPrimitive*> live;
    // The search position, carried from the first call into each following one.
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
    // Set before the choice is settled; it is final only when kPathComplete is returned, so
    // callers must check the code first.
    connection = live.front();
    // With a single live connection the chosen edge is not even compared.
    if (live.size() == 1 || !chosenEdge)
    {
        return CRouteFinder::kPathComplete;
    }
    for (const CConnectionPrimitive* c : live)
    {
        const CDrawEdge* edge = net.CurrentEdges().FindByConnection(c->GetID());
        // Edges are matched by the connection they draw, not by their own ID. If the chosen edge
        // draws none of these live connections, the choice stays ambiguous.
        if (edge && edge->AssociatedPrimitive == chosenEdge->AssociatedPrimitive)
        {
            connection = c;
            return CRouteFinder::kPathComplete;
        }
    }
    return CRouteFinder::kConnectionAmbiguous;
}
} // namespace

// Walks the selected entries as PE, optional edge, PE, and adds one hop for each pair of
// neighbouring PEs. Hops added before an error are not taken back here, so the result code decides
// whether the route may be used.
int CRouteFinder::BuildFromSelection(CNetworkModel* net, bool selectionOrder)
{
    if (net->CountSelected(CDrawPrimitive::kPENode) < 2)
    {
        return kTooFewPEs;
    }
    const CSelectionList& list = selectionOrder ? net->SelectionOrder : net->RecentFirst;
    const CSelectedItem* first = EntryAt(list, 0);
    const CDrawPrimitive* a = first ? net->FindDrawObject(first->UniqueID) : nullptr;
    if (!first || first->DrawType != CDrawPrimitive::kPENode || !a)
    {
        return kPENodeExpected;
    }
    // n is the next entry to read and pes the PEs passed so far. For PE, edge, PE, PE the first
    // round reads entries 1 and 2, the second entry 3, and the third finds no entry 4 and ends
    // with pes at 3.
    for (int n = 1, pes = 1;; ++pes)
    {
        const CSelectedItem* entry = EntryAt(list, n++);
        if (!entry)
        {
            return pes == 1 ? kTooFewPEs : kPathComplete;
        }
        const CDrawPrimitive* chosenEdge = nullptr;
        if (entry->DrawType == CDrawPrimitive::kPEConnEdge)
        {
            // If the edge is no longer found this is null, and ChooseConnection treats the pair as
            // if no edge had been chosen.
            chosenEdge = net->FindDrawObject(entry->UniqueID);
            entry = EntryAt(list, n++);
            if (!entry)
            {
                // A path may not end on an edge, even after complete hops.
                return kTooFewPEs;
            }
            if (entry->DrawType != CDrawPrimitive::kPENode)
            {
                return kPENodeExpected;
            }
        }
        else if (entry->DrawType != CDrawPrimitive::kPENode)
        {
            return kWrongObject;
        }
        const CDrawPrimitive* b = net->FindDrawObject(entry->UniqueID);
        if (!b)
        {
            return kPENodeExpected;
        }
        const int32_t peA = a->AssociatedPrimitive, peB = b->AssociatedPrimitive;
        const CConnectionPrimitive* c = nullptr;
        const int code = ChooseConnection(*net, peA, peB, chosenEdge, c);
        if (code != kPathComplete)
        {
            return code;
        }
        // A connection may be stored in either direction, so the ports are picked by which end a
        // is. The hop takes b's port and then a's: with PE1 5 on port 2, PE2 9 on port 1 and a
        // walk from 9 to 5, it holds 2, 1, 5, 9.
        const bool aIsEnd1 = c->PE1 == peA;
        AddHop(CRouteHop{uint32_t(aIsEnd1 ? c->PE2Port : c->PE1Port),
                         uint32_t(aIsEnd1 ? c->PE1Port : c->PE2Port), uint32_t(peB), uint32_t(peA)});
        CDebugLog::GetInstance().Write(
            DEBUG_LOG_GENERAL, "\tPushed entry %d:%d <-> %d:%d.  NumEntries now = %d\n",
            aIsEnd1 ? c->PE1Port : c->PE2Port, peA, aIsEnd1 ? c->PE2Port : c->PE1Port, peB, GetNumHops());
        // The PE just reached is where the next hop starts.
        a = b;
    }
}
