/*
 * Turns the user's selection on the active map into port routes in the model's switch tables,
 * forward, reverse or both. Create drives the work: it checks the two ends of the selection, has
 * CRouteFinder build a hop list, settles the destination IDs and then writes the entries of each
 * direction asked for. The outcome is gathered as a bit mask of directions, from which Report
 * picks its message. Nothing reaches a device here unless the user agrees to the download at the
 * end.
 */
#include "RouteCreation.h"

#include "DebugLog.h"
#include "DrawPrimitive.h"
#include "NetworkModel.h"
#include "RouteFinder.h"
#include "RoutingTable.h"
#include "UserPrompt.h"

#include <string>

namespace
{
constexpr const char* kSelectionError = "Selection Error";
// Route type given to SetRoute for an entry that names an output port directly.
constexpr int32_t kPortRoute = 3;

void SelectionError(const char* text)
{
    GetUserPrompt().MessageBox(text, kSelectionError, MB_OK | MB_ICONERROR);
}
} // namespace

// Looks only at the number of items and at the two ends; whether the items between them form a
// path is left to BuildRoute.
bool CRouteCreation::CheckSelection() const
{
    if (m_model.SelectionOrder.GetCount() < 2)
    {
        SelectionError("Not enough PEs have been selected to create the route.");
        return false;
    }
    int pos = 0;
    const CDrawPrimitive* first = m_model.GetFirstSelected(0xFFFF, true, pos);
    if (!first || first->DrawType != CDrawPrimitive::kPENode)
    {
        SelectionError("The first item selected must be a PE.");
        return false;
    }
    const CDrawPrimitive* last = m_model.GetLastSelected(true);
    if (!last || last->DrawType != CDrawPrimitive::kPENode)
    {
        SelectionError("The last item selected must be a PE.");
        return false;
    }
    return true;
}

// Each failure shows its own message here, so Create returns quietly when this gives false.
bool CRouteCreation::BuildRoute(CRouteFinder& route) const
{
    switch (route.BuildFromSelection(&m_model, true))
    {
    case CRouteFinder::kPathComplete:
        return true;
    case CRouteFinder::kTooFewPEs:
        SelectionError("Not enough PEs have been selected to create the route.");
        return false;
    case CRouteFinder::kPENodeExpected:
        SelectionError("Expected a PE to be selected but found a connection selected instead.");
        return false;
    case CRouteFinder::kNoConnection:
        SelectionError("You have selected two PEs that are not directly connected.");
        return false;
    case CRouteFinder::kConnectionAmbiguous:
        SelectionError("There are multiple routes available through the PEs that you have selected.  Please "
                       "remove ambiguities by also selecting the desired connections between PEs that have "
                       "multiple connections between them.");
        return false;
    default:
        ShowMessage("Invalid route selected.");
        return false;
    }
}

// Example: a path A, S1, S2, B has hops A-S1, S1-S2 and S2-B. The loop handles S1 at t=1 and S2 at
// t=2 and returns 2. The end PEs get no entry even if they are switches, and a path of one hop
// returns 0.
int CRouteCreation::WriteEntries(const CRouteFinder& route, uint16_t destID)
{
    // A hop holds the far PE's port and the near PE's port of one link, so the switch between hops t-1
    // and t is entered by hop t-1's far port and left by hop t's near port.
    int written = 0;
    for (int t = 1; t < route.GetNumHops(); ++t)
    {
        const CRouteHop& in = *route.GetHop(t - 1);
        const CRouteHop& out = *route.GetHop(t);
        CPEPrimitive* pe = m_model.ActivePEs.GetAt(int(out.NearNode));
        if (!pe || !pe->IsSwitch())
            continue;
        // Without per-port tables the switch keeps one table, held in slot 0, whatever port the
        // path enters by.
        CRoutingTable* table = pe->GetOrCreateRoutingTable(pe->HasPerPortRoutingTables ? int(in.InPort) : 0);
        if (!table)
            continue;
        table->SetRoute(destID, uint8_t(out.OutPort), kPortRoute, 0, true);
        CDebugLog::GetInstance().Write(1, "RouteEntry:  InputPort:%d DestID:%d OutputPort:%d\n",
                                       int(in.InPort), int(destID), int(out.OutPort));
        ++written;
    }
    return written;
}

int32_t CRouteCreation::Create(int32_t kind, bool connected)
{
    // The selection names the shown map's objects, and the entries go into the active map's PEs.
    if (m_model.ShowingTemplate || !CheckSelection())
        return 0;
    CRouteFinder forward;
    // The hop count is tested before GetHop(0) and the last hop are read below.
    if (!BuildRoute(forward) || forward.GetNumHops() == 0)
        return 0;
    const CPEPrimitive* first = m_model.ActivePEs.GetAt(int(forward.GetHop(0)->NearNode));
    const CPEPrimitive* last =
        m_model.ActivePEs.GetAt(int(forward.GetHop(forward.GetNumHops() - 1)->FarNode));
    if (!first || !last)
        return 0;
    // The base IDs stand unless ChooseDestIDs replaces them. It is asked only when an end has
    // secondary IDs, and before any entry is written, so cancelling leaves the tables as they
    // were.
    uint16_t sourceID = first->GetDestID();
    uint16_t targetID = last->GetDestID();
    if ((first->GetNumVDIDs() > 0 || last->GetNumVDIDs() > 0) && ChooseDestIDs &&
        !ChooseDestIDs(*first, *last, sourceID, targetID))
        return 0;

    // A direction counts as created only if at least one switch took an entry. With kind 3 and
    // entries written forward only, created is 1 and Report says that only the forward route was
    // created.
    int32_t created = 0;
    if ((kind & kForward) && WriteEntries(forward, targetID) > 0)
        created |= kForward;
    if (kind & kReverse)
    {
        // Reversing a copy swaps the roles of the ends, so these entries lead to the source's ID.
        CRouteFinder reverse = forward;
        reverse.Reverse();
        if (WriteEntries(reverse, sourceID) > 0)
            created |= kReverse;
    }
    if (created)
        m_model.Modified = true;
    Report(kind, created, connected);
    return created;
}

// The browser nodes are refreshed before any message box opens, and also when nothing was created.
void CRouteCreation::Report(int32_t kind, int32_t created, bool connected)
{
    if (RefreshPE)
    {
        for (const auto& pe : m_model.ActivePEs)
            if (pe->IsSwitch())
                RefreshPE(*pe);
    }
    if (!created)
    {
        ShowMessage("Unable to create routes.");
        return;
    }
    std::string text;
    // created holds no bit that kind lacks, so for a single direction a nonzero created means that
    // very direction, and kind alone picks the text.
    if (kind == kBidirectional)
        text = created == kBidirectional ? "Forward and reverse routes have been created."
               : created == kForward     ? "Only the forward route was created."
                                         : "Only the reverse route was created.";
    else
        text =
            kind == kForward ? "The forward route has been created." : "The reverse route has been created.";
    if (!connected)
    {
        ShowMessage(text);
        return;
    }
    text += "\n\nDo you want to download all tables to the target?";
    if (ShowMessage(text, MB_YESNO | MB_ICONQUESTION) == IDYES && DownloadAll)
        DownloadAll();
}
