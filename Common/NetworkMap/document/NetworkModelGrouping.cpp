// Grouping PE nodes into group nodes of the grouped view.
#include "NetworkModel.h"

#include "DrawGroup.h"
#include "DrawGroupConn.h"
#include "DrawOffViewConn.h"
#include "DrawOffViewHandle.h"
#include "Geometry.h"

#include <algorithm>

CMapView* CNetworkModel::GroupingView(int32_t viewID)
{
    if (viewID != CMapView::kExpandedView)
    {
        return FindView(viewID);
    }
    if (!FindView(CMapView::kGroupedView))
    {
        const CMapView* expanded = FindView(CMapView::kExpandedView);
        auto grouped = std::make_unique<CMapView>();
        grouped->ViewName = "Grouped View";
        grouped->ViewID = CMapView::kGroupedView;
        if (expanded)
        {
            // Copies keep their unique IDs, so the nodes to group are found in the copy by the same IDs.
            grouped->Side(ShowingTemplate) = expanded->Side(ShowingTemplate);
        }
        Views.Add(std::move(grouped));
    }
    // Grouping from the expanded view always works in the grouped view, also when it exists already.
    CMapView* view = FindView(CMapView::kGroupedView);
    CurrentViewID = CMapView::kGroupedView;
    return view;
}

// The unique IDs of the nodes to group: the given PE nodes and the Null PEs on their ports.
static std::vector<int32_t> GroupMembers(const CDrawNodeList& nodes, const CPEList& pes,
                                         const CConnectionList& conns, const std::vector<int32_t>& ids)
{
    std::vector<int32_t> members;
    auto add = [&members](int32_t id)
    {
        if (std::find(members.begin(), members.end(), id) == members.end())
        {
            members.push_back(id);
        }
    };
    for (int32_t id : ids)
    {
        const CDrawNode* node = nodes.FindByUniqueID(id);
        const CPEPrimitive* pe = node ? pes.GetAt(node->AssociatedPrimitive) : nullptr;
        if (!node || node->DrawType != CDrawPrimitive::kPENode || !pe)
        {
            continue;
        }
        add(id);
        for (int port = 0; port < pe->NumLocalPorts && port < CPEPrimitive::kMaxPorts; ++port)
        {
            int32_t other = -1;
            const CPEPrimitive* far =
                conns.FindByPort(pe->GetID(), port, &other) ? pes.GetAt(other) : nullptr;
            const CDrawNode* farNode = far && far->IsNull() ? nodes.FindByPrimitive(other) : nullptr;
            if (farNode)
            {
                add(farNode->UniqueID);
            }
        }
    }
    return members;
}

CDrawNode* CNetworkModel::CreateGroup(int32_t viewID, const std::vector<int32_t>& nodeUniqueIDs,
                                      const std::string& name)
{
    CMapView* view = GroupingView(viewID);
    if (!view)
    {
        return nullptr;
    }
    CMapView::MapSide& side = view->Side(ShowingTemplate);
    const std::vector<int32_t> members =
        GroupMembers(side.Nodes, CurrentPEs(), CurrentConnections(), nodeUniqueIDs);
    if (members.empty())
    {
        return nullptr;
    }
    auto group = std::make_unique<CDrawGroup>();
    group->Label.Text = name.empty() ? "Group" : name;
    int64_t sumX = 0, sumY = 0;
    bool host = false, connected = false;
    for (int32_t id : members)
    {
        CDrawNode* node = side.Nodes.FindByUniqueID(id);
        sumX += node->X;
        sumY += node->Y;
        host = host || node->IsHost;
        connected = connected || (node->IsHost && node->IsConnected);
        node->BelongsToGroup = group->UniqueID;
        node->Visible = false;
    }
    // The group sits where its members were, on average.
    group->SetPosition(int32_t(sumX / int64_t(members.size())), int32_t(sumY / int64_t(members.size())));
    group->SetHostState(host, connected);
    CDrawNode* added = side.Nodes.Append(std::move(group));
    ConnectGroup(side, *added, members);
    UpdateLabels();
    return added;
}

static bool Contains(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The node that stands for a node in the drawing: its group node when it is grouped.
static CDrawNode* Representative(const CDrawNodeList& nodes, CDrawNode* node)
{
    CDrawNode* group =
        node && node->BelongsToGroup != -1 ? nodes.FindByUniqueID(node->BelongsToGroup) : nullptr;
    return group ? group : node;
}

// A link of an earlier group whose far end joins this group now runs to this group instead.
static void RetargetEnd(CDrawEdge& link, bool startEnd, const CDrawNode& group)
{
    (startEnd ? link.StartNodeUniqueID : link.EndNodeUniqueID) = group.UniqueID;
    (startEnd ? link.StartNodeType : link.EndNodeType) = group.DrawType;
    startEnd ? link.MoveStartPoint(group.X, group.Y) : link.MoveEndPoint(group.X, group.Y);
}

void CNetworkModel::ConnectGroup(CMapView::MapSide& side, CDrawNode& group,
                                 const std::vector<int32_t>& members)
{
    const int edgeCount = side.Edges.GetCount();
    for (int i = 0; i < edgeCount; ++i)
    {
        CDrawEdge& edge = *side.Edges.ElementAt(i);
        const bool startIn = Contains(members, edge.StartNodeUniqueID);
        const bool endIn = Contains(members, edge.EndNodeUniqueID);
        if (!edge.Visible || (!startIn && !endIn))
        {
            continue;
        }
        if (edge.DrawType == CDrawPrimitive::kGroupConnEdge)
        {
            RetargetEnd(edge, startIn, group);
            continue;
        }
        const CConnectionPrimitive* c = CurrentConnections().GetAt(edge.AssociatedPrimitive);
        if (edge.DrawType != CDrawPrimitive::kPEConnEdge || !c || c->IsDeleted())
        {
            continue;
        }
        edge.Visible = false;
        if (!startIn || !endIn)
        {
            side.Edges.Add(LinkOutward(side, group, edge, startIn));
        }
    }
}

std::unique_ptr<CDrawEdge> CNetworkModel::LinkOutward(CMapView::MapSide& side, const CDrawNode& group,
                                                      const CDrawEdge& edge, bool startIn)
{
    const int32_t outsideID = startIn ? edge.EndNodeUniqueID : edge.StartNodeUniqueID;
    CDrawNode* outside = Representative(side.Nodes, side.Nodes.FindByUniqueID(outsideID));
    std::unique_ptr<CDrawEdge> link;
    if (outside)
    {
        link = std::make_unique<CDrawGroupConn>();
    }
    else
    {
        // The far end is not drawn in this view: an off-view handle stands where it is in the
        // expanded view.
        const CMapView* expanded = FindView(CMapView::kExpandedView);
        const CDrawNode* far =
            expanded ? expanded->Side(ShowingTemplate).Nodes.FindByUniqueID(outsideID) : nullptr;
        auto handle = std::make_unique<CDrawOffViewHandle>();
        handle->SetPosition(far ? far->X : group.X + 100, far ? far->Y : group.Y);
        outside = side.Nodes.Append(std::move(handle));
        link = std::make_unique<CDrawOffViewConn>();
    }
    link->AssociatedPrimitive = edge.AssociatedPrimitive;
    link->StartNodeType = group.DrawType;
    link->StartNodeUniqueID = group.UniqueID;
    link->EndNodeType = outside->DrawType;
    link->EndNodeUniqueID = outside->UniqueID;
    std::vector<IntPoint> path = edge.GetPathPoints();
    if (!startIn)
    {
        std::reverse(path.begin(), path.end()); // the link runs from the group outward
    }
    link->SetPathPoints(path);
    link->PathStyle = path.size() > 2 ? CDrawEdge::kCurve : CDrawEdge::kStraight;
    link->MoveStartPoint(group.X, group.Y);
    link->MoveEndPoint(outside->X, outside->Y);
    return link;
}
