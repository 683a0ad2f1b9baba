// Placing the PEs of a new map: where the previous map had the same PE (by UniqueID) the node keeps its
// place, its group and its edges' paths; other nodes go on the grid. Every lookup goes through a hash
// table built once, so a map of thousands of PEs is placed in linear time.
#include "DiscoveryEngine.h"

#include "DrawPE.h"
#include "DrawPEConn.h"
#include "FittedLayout.h"
#include "Geometry.h"
#include "MapAutoLayout.h"
#include "NbMessageBox.h"
#include "NetworkModel.h"
#include "StringPrintf.h"
#include "UserPrompt.h"
#include "WorkingDlg.h"

#include <tuple>
#include <unordered_map>
#include <vector>

namespace
{
// The guide: one map of the previous model, in its first view, indexed for lookups.
struct Guide
{
    // The pointers and tables refer into the previous model without owning anything, so that model
    // must stay alive and unchanged while the guide is in use.
    const CPEList* PEs = nullptr;
    const CConnectionList* Connections = nullptr;
    const CMapView::MapSide* Side = nullptr;
    std::unordered_map<std::string, const CPEPrimitive*> ByUniqueID;
    std::unordered_map<int32_t, const CDrawNode*> NodeOfPE;
    std::unordered_map<int32_t, const CDrawEdge*> EdgeOfConnection;
    std::unordered_map<std::string, const CConnectionPrimitive*> ConnectionByEnds;

    static std::string EndsKey(int32_t a, int32_t pa, int32_t b, int32_t pb)
    {
        // The ends are put in order, so a connection gets the same key whichever end comes first:
        // (7, 2, 3, 0) and (3, 0, 7, 2) both give "3:0-7:2". The ports keep parallel connections
        // apart, and for a loopback they decide the order.
        if (std::tie(a, pa) > std::tie(b, pb))
            std::swap(a, b), std::swap(pa, pb);
        return StringPrintf("%d:%d-%d:%d", a, pa, b, pb);
    }

    Guide(const CNetworkModel& model, bool templateMap)
        : PEs(templateMap ? &model.TemplatePEs : &model.ActivePEs),
          Connections(templateMap ? &model.TemplateConnections : &model.ActiveConnections)
    {
        const CMapView* view = model.Views.ElementAt(0);
        // Without a view the PEs and connections are still indexed but no nodes are, so NodeOf
        // finds nothing and the new nodes go on the grid.
        Side = view ? &view->Side(templateMap) : nullptr;
        // Deleted PEs and those without a UniqueID cannot be matched. If two share one, emplace
        // keeps the first.
        for (const auto& pe : *PEs)
            if (!pe->IsDeleted() && !pe->UniqueID.empty())
                ByUniqueID.emplace(pe->UniqueID, pe.get());
        for (const auto& c : *Connections)
            if (!c->IsDeleted())
                ConnectionByEnds.emplace(EndsKey(c->PE1, c->PE1Port, c->PE2, c->PE2Port), c.get());
        if (!Side)
            return;
        // Group nodes are left out because their AssociatedPrimitive is not looked up as a PE
        // here.
        for (const auto& node : Side->Nodes)
            if (node->DrawType == CDrawPrimitive::kPENode)
                NodeOfPE.emplace(node->AssociatedPrimitive, node.get());
        for (const auto& edge : Side->Edges)
            if (edge->DrawType == CDrawPrimitive::kPEConnEdge)
                EdgeOfConnection.emplace(edge->AssociatedPrimitive, edge.get());
    }

    const CPEPrimitive* Counterpart(const CPEPrimitive& pe) const
    {
        // PEs with an empty UniqueID were not indexed, so they have no counterpart.
        auto it = ByUniqueID.find(pe.UniqueID);
        return it == ByUniqueID.end() ? nullptr : it->second;
    }
    const CDrawNode* NodeOf(const CPEPrimitive* pe) const
    {
        // Null is accepted, so the result of Counterpart can be passed in directly.
        auto it = pe ? NodeOfPE.find(pe->GetID()) : NodeOfPE.end();
        return it == NodeOfPE.end() ? nullptr : it->second;
    }
};

constexpr const char* kGuideQuestion =
    "Do you want Tarnwick to attempt to arrange PEs on the new map\nusing the current %s map as a guide?";

void DumpViews(CDiscovery& engine, const char* heading, const CNetworkModel& model)
{
    engine.Log(heading);
    for (const auto& view : model.Views)
        engine.Log(StringPrintf("View %d \"%s\": %d nodes, %d edges\n", view->ViewID, view->ViewName.c_str(),
                                view->Active.Nodes.GetCount(), view->Active.Edges.GetCount()));
}

// Which map of the previous model guides the new one: -1 none, 0 the active map, 1 the template map.
int ChooseGuide(const CNetworkModel& previous)
{
    CnbMessageBox box;
    // The template map is offered first, and a No moves on to the active map. A map needs at least
    // three PEs to be offered; with two there is little arrangement to carry over.
    if (previous.TemplatePEs.GetCount() > 2 &&
        box.DoMessageBox("UseTemplateMapAsGuide", StringPrintf(kGuideQuestion, "template"),
                         MB_YESNO | MB_ICONQUESTION) == IDYES)
        return 1;
    if (previous.ActivePEs.GetCount() > 2 &&
        box.DoMessageBox("UseWorkingMapAsGuide", StringPrintf(kGuideQuestion, "active"),
                         MB_YESNO | MB_ICONQUESTION) == IDYES)
        return 0;
    return -1;
}

void PlaceNodes(const CNetworkModel& model, const Guide* guide, CMapView::MapSide& side,
                std::vector<CDrawNode*>& nodeOfPE)
{
    // Indexed by PE ID, so that PlaceEdges finds the ends of a connection without a search.
    nodeOfPE.assign(size_t(model.ActivePEs.GetCount()), nullptr);
    for (const auto& pe : model.ActivePEs)
    {
        auto node = std::make_unique<CDrawPE>(*pe);
        // Null when there is no guide, no PE with the same UniqueID, or no node for it in the
        // guide's view; the grid position is used in these cases.
        const CDrawNode* before = guide ? guide->NodeOf(guide->Counterpart(*pe)) : nullptr;
        int32_t x = 0, y = 0;
        if (before)
            x = before->X, y = before->Y, node->BelongsToGroup = before->BelongsToGroup;
        else
            CDiscovery::GetInitialNodePosition(uint32_t(pe->GetID()), x, y);
        node->SetPosition(x, y);
        node->Label.Visible = true;
        // The list takes ownership and the raw pointer is kept in nodeOfPE, so the nodes must not
        // be removed before the edges have been placed for the last time.
        CDrawNode* added = side.Nodes.Append(std::move(node));
        // A PE whose ID falls outside the table still gets its node, but connections to it are not
        // drawn.
        if (pe->GetID() >= 0 && size_t(pe->GetID()) < nodeOfPE.size())
            nodeOfPE[size_t(pe->GetID())] = added;
    }
}

bool KnownTypePEs(const CNetworkModel& model)
{
    int known = 0;
    for (const auto& pe : model.ActivePEs)
        known += !(pe->TypeFlags & (CPEPrimitive::kNull | CPEPrimitive::kUnknown));
    // True for exactly two PEs that are neither null nor unknown, not for two or more.
    return known == 2;
}

// The guide's edge between the counterparts of the connection's ends at the same ports, when the first
// end's node has not moved.
const CDrawEdge* GuideEdge(const Guide& guide, const CNetworkModel& model, const CConnectionPrimitive& c,
                           const CDrawNode& start)
{
    const CPEPrimitive* a = model.ActivePEs.GetAt(c.PE1);
    const CPEPrimitive* b = model.ActivePEs.GetAt(c.PE2);
    const CPEPrimitive* ga = a ? guide.Counterpart(*a) : nullptr;
    const CPEPrimitive* gb = b ? guide.Counterpart(*b) : nullptr;
    const CDrawNode* gaNode = guide.NodeOf(ga);
    // A stored path holds absolute points, so it fits when the first node stands where its
    // counterpart stood. If the fitted layout has moved the node, the edge gets a fresh path. The
    // end node's position is not compared.
    if (!gb || !gaNode || gaNode->X != start.X || gaNode->Y != start.Y)
        return nullptr;
    // PE IDs may differ between the two maps, so the key is built from the counterparts' IDs and
    // the new connection's ports. If new PEs 5 and 9 were 2 and 4 before, ports 1 and 0 look up
    // "2:1-4:0".
    auto it = guide.ConnectionByEnds.find(Guide::EndsKey(ga->GetID(), c.PE1Port, gb->GetID(), c.PE2Port));
    if (it == guide.ConnectionByEnds.end())
        return nullptr;
    auto edge = guide.EdgeOfConnection.find(it->second->GetID());
    return edge == guide.EdgeOfConnection.end() ? nullptr : edge->second;
}

void PlaceEdges(const CNetworkModel& model, const Guide* guide, CMapView::MapSide& side,
                const std::vector<CDrawNode*>& nodeOfPE)
{
    // An ID outside the table gives null instead of reading past its end, and the connection is
    // then skipped.
    auto nodeOf = [&](int32_t pe)
    { return pe >= 0 && size_t(pe) < nodeOfPE.size() ? nodeOfPE[size_t(pe)] : nullptr; };
    for (const auto& c : model.ActiveConnections)
    {
        CDrawNode* start = nodeOf(c->PE1);
        CDrawNode* end = nodeOf(c->PE2);
        if (!start || !end)
            continue;
        auto edge = std::make_unique<CDrawPEConn>();
        edge->AssociatedPrimitive = c->GetID();
        const CDrawEdge* before = guide ? GuideEdge(*guide, model, *c, *start) : nullptr;
        if (before)
        {
            edge->CopyPath(*before);
            edge->BelongsToGroup = before->BelongsToGroup;
        }
        else if (c->PE1 == c->PE2)
        {
            // A connection from a PE to itself has no second node to draw to: both points start at
            // the node before the loop is shaped from there.
            edge->SetPathPoints({{start->X, start->Y}, {start->X, start->Y}});
            edge->SetLoopbackPath(start->X, start->Y);
        }
        else
            edge->SetPathPoints({{start->X, start->Y}, {end->X, end->Y}});
        edge->StartNodeType = start->DrawType;
        edge->EndNodeType = end->DrawType;
        // SpreadParallelEdges groups edges by these two IDs, so they must be set before it runs.
        edge->StartNodeUniqueID = start->UniqueID;
        edge->EndNodeUniqueID = end->UniqueID;
        edge->PlaceLabels();
        side.Edges.Add(std::move(edge));
    }
}

// Edges joining the same two nodes are drawn apart, each through its own point beside the line.
void SpreadParallelEdges(CMapView::MapSide& side)
{
    std::unordered_map<uint64_t, std::vector<CDrawEdge*>> between;
    for (const auto& edge : side.Edges)
    {
        // The smaller ID goes in the upper half, so direction does not matter: edges from 3 to 8
        // and from 8 to 3 both get the key (3 << 32) | 8.
        const auto a = uint32_t(std::min(edge->StartNodeUniqueID, edge->EndNodeUniqueID));
        const auto b = uint32_t(std::max(edge->StartNodeUniqueID, edge->EndNodeUniqueID));
        between[(uint64_t(a) << 32) | b].push_back(edge.get());
    }
    for (auto& [key, edges] : between)
    {
        if (edges.size() < 2)
            continue;
        for (size_t k = 0; k < edges.size(); ++k)
        {
            CDrawEdge& edge = *edges[k];
            const std::vector<IntPoint> path = edge.GetPathPoints();
            // Paths with a bend of their own, such as those copied from the guide, and loopbacks
            // keep their shape. They still count in k and in the number of edges, so their places
            // in the fan stay free.
            if (path.size() >= 3 || path.size() < 2 || edge.PathStyle == CDrawEdge::kLoopback)
                continue;
            // The offsets are centred on the straight line: three edges get -1, 0 and 1, two get
            // -1 and 0. The result is a point beside the line, through which the curve is drawn.
            const IntPoint mid = GetPerpendicularOffsetPoint(path[0].x, path[0].y, path[1].x, path[1].y,
                                                             int32_t(k) - int32_t(edges.size() / 2));
            edge.SetPathPoints({path[0], mid, path[1]});
            edge.PathStyle = CDrawEdge::kCurve;
            edge.PlaceLabels();
        }
    }
}

// The layout program's arrangement of the new map, in the progress window (its Cancel stops the
// program). When the program is missing, fails, runs out of time or is cancelled, or places nodes
// beyond the largest map or on top of each other, the fitted arrangement stays.
void LayOutAutomatically(CDiscovery& engine, CNetworkModel& model, const Guide* guide,
                         const std::vector<CDrawNode*>& nodeOfPE)
{
    CMapView::MapSide& side = model.Views.ElementAt(0)->Active;
    // Positions are remembered by index and restored by index below, which relies on the layout
    // moving nodes without adding, removing or reordering them.
    std::vector<IntPoint> kept;
    for (const auto& node : side.Nodes)
        kept.push_back({node->X, node->Y});
    engine.ShowStatus("Laying out the map.  Please wait...");
    CMapAutoLayout::LayoutRun run;
    run.quiet = true;
    CWorkingDlg* progress = engine.WorkingDlg();
    // Without a progress window there is nothing to cancel, so the run is not asked to stop.
    run.stopRequested = [progress] { return progress && progress->Cancelled(); };
    // Success of the run is not enough: the result must also pass the fit check, or the kept
    // positions come back.
    if (CMapAutoLayout::LayOut(model, run) && CFittedLayout::Fits(model))
        return;
    engine.Log("The automatic layout was not used: the map keeps Tarnwick's own arrangement.\n");
    for (int i = 0; i < side.Nodes.GetCount(); ++i)
        side.Nodes.ElementAt(i)->SetPosition(kept[size_t(i)].x, kept[size_t(i)].y);
    // The layout may have redrawn the edges for its own node positions, so they are built again
    // from the restored ones. The nodes are still the same objects, so nodeOfPE remains valid.
    side.Edges.RemoveAll();
    PlaceEdges(model, guide, side, nodeOfPE);
    SpreadParallelEdges(side);
}

// The guide's groups again, over the new nodes of the same PEs; groups inside groups first.
int32_t RebuildGroup(CNetworkModel& model, const Guide& guide, const CDrawNode& group,
                     const CMapView::MapSide& guideSide,
                     const std::unordered_map<std::string, int32_t>& newNodeOf)
{
    std::vector<int32_t> members;
    for (const auto& node : guideSide.Nodes)
    {
        // Direct members are taken here; those of an inner group come in through its own call.
        if (node->BelongsToGroup != group.UniqueID)
            continue;
        if (node->DrawType == CDrawPrimitive::kGroupNode)
        {
            // An inner group must exist before the outer one, because it joins by the ID of its
            // new node. One that came out empty returns -1 and is left out.
            if (const int32_t inner = RebuildGroup(model, guide, *node, guideSide, newNodeOf); inner >= 0)
                members.push_back(inner);
            continue;
        }
        const CPEPrimitive* pe = guide.PEs->GetAt(node->AssociatedPrimitive);
        // The old member is followed to its PE and by UniqueID to the new node, so a PE that is
        // gone from the fabric drops out of the group.
        auto it = pe ? newNodeOf.find(pe->UniqueID) : newNodeOf.end();
        if (it != newNodeOf.end())
            members.push_back(it->second);
    }
    // A group with no members left is not created, and the -1 tells the outer call so.
    const CDrawNode* made =
        members.empty() ? nullptr : model.CreateGroup(CMapView::kGroupedView, members, group.Label.Text);
    return made ? made->UniqueID : -1;
}

void RebuildGroups(CNetworkModel& model, const Guide& guide, const CNetworkModel& previous, bool templateMap)
{
    const CMapView* guideView = previous.FindView(CMapView::kGroupedView);
    const CMapView* expanded = model.Views.ElementAt(0);
    // Groups are rebuilt when the previous model had a grouped view; otherwise the new map keeps
    // its single view.
    if (!guideView || !expanded)
        return;
    auto grouped = std::make_unique<CMapView>(*expanded);
    grouped->ViewName = "Grouped View";
    grouped->ViewID = CMapView::kGroupedView;
    // PlaceNodes copied group IDs from the guide. They name nodes of the old map, so they are
    // cleared before CreateGroup forms the groups anew.
    for (const auto& node : grouped->Active.Nodes)
        node->BelongsToGroup = -1;
    model.Views.Add(std::move(grouped));
    model.SelectView(CMapView::kGroupedView);
    // The IDs come from the expanded view but are used in the grouped one, which relies on the
    // copied nodes keeping their UniqueID.
    std::unordered_map<std::string, int32_t> newNodeOf;
    for (const auto& node : expanded->Active.Nodes)
        if (const CPEPrimitive* pe = model.ActivePEs.GetAt(node->AssociatedPrimitive))
            newNodeOf.emplace(pe->UniqueID, node->UniqueID);
    const CMapView::MapSide& side = guideView->Side(templateMap);
    // Starts from the outermost groups; inner ones are reached by recursion and would be made
    // twice if they were started here as well.
    for (const auto& node : side.Nodes)
        if (node->DrawType == CDrawPrimitive::kGroupNode && node->BelongsToGroup == -1)
            RebuildGroup(model, guide, *node, side, newNodeOf);
}
} // namespace

void CDiscovery::ArrangeNewMap(CNetworkModel& newModel, const CNetworkModel& previous)
{
    DumpViews(*this, "Old Map View Dump\n", previous);
    DumpViews(*this, "New Map View Dump\n", newModel);
    newModel.ShowingTemplate = false;
    const int choice = ChooseGuide(previous);
    // With no guide chosen the pointer stays null, and the placing functions take that as grid
    // positions and straight edges.
    std::unique_ptr<Guide> guide = choice >= 0 ? std::make_unique<Guide>(previous, choice == 1) : nullptr;
    // Cut down to the first view, which is filled afresh below. Taking views from the end leaves
    // index 0 in place.
    while (newModel.Views.GetCount() > 1)
        newModel.Views.RemoveAt(newModel.Views.GetCount() - 1);
    CMapView* view = newModel.Views.ElementAt(0);
    if (!view)
        return;
    view->Active.Nodes.RemoveAll();
    view->Active.Edges.RemoveAll();
    std::vector<CDrawNode*> nodeOfPE;
    PlaceNodes(newModel, guide.get(), view->Active, nodeOfPE);
    newModel.SelectView(CMapView::kExpandedView);
    const CPEPrimitive* host = newModel.ActivePEs.GetAt(0);
    // A chosen guide normally fixes the arrangement. The exception is a map whose first PE is the
    // probe host and which has exactly two PEs of known type: it is laid out afresh despite the
    // guide.
    const bool layOut = !guide || (host && host->IsProbeHost && KnownTypePEs(newModel));
    // Must come before PlaceEdges, which takes its end points from the node positions.
    if (layOut)
        CFittedLayout::Arrange(newModel, 0);
    PlaceEdges(newModel, guide.get(), view->Active, nodeOfPE);
    SpreadParallelEdges(view->Active);
    // Runs after the edges are placed, so that a complete fitted map is there to fall back on.
    if (layOut)
        LayOutAutomatically(*this, newModel, guide.get(), nodeOfPE);
    // Groups come last because the grouped view is a copy of the first view and would otherwise
    // miss the final positions and edges.
    if (guide && previous.Views.GetCount() > 1)
        RebuildGroups(newModel, *guide, previous, choice == 1);
    newModel.UpdateLabels();
    DumpViews(*this, "Old Map Views\n", previous);
    DumpViews(*this, "New Map Views\n", newModel);
}
