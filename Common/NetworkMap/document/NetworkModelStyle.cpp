// Labels, edge styles, highlights, dragging and visual routes of the network document.
#include "NetworkModel.h"

#include "DrawPEConn.h"
#include "LabelOptions.h"
#include "RouteWalk.h"

#include <map>
#include <unordered_set>

namespace
{
constexpr ArgbColor kUpColour = 0xFF50B450;
constexpr ArgbColor kDownColour = 0xFFDC4628;
constexpr ArgbColor kBothRoutesColour = 0xFF0000FF;
constexpr ArgbColor kForwardRouteColour = 0xFFFFA500;
constexpr ArgbColor kReturnRouteColour = 0xFFFFFF00;

const PortInfo* PortOf(const CPEPrimitive* pe, int32_t port)
{
    return pe && port >= 0 && port < CPEPrimitive::kMaxPorts ? &pe->Ports[size_t(port)] : nullptr;
}

// The speed in GHz as "%f" would give it without its trailing zeros (and point): 3125 MHz gives "3.125".
// Worked out in integers: every map edge has a label, and a whole MHz never needs more than three places.
std::string SpeedText(uint32_t mhz)
{
    std::string s = std::to_string(mhz / 1000);
    if (uint32_t fraction = mhz % 1000)
    {
        const char digits[] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10),
                               char('0' + fraction % 10)};
        size_t length = sizeof digits;
        while (digits[length - 1] == '0')
        {
            --length;
        }
        s.append(digits, length);
    }
    return s;
}
} // namespace

void CNetworkModel::HideNullPEs(CMapWindow* window, int32_t scrollX, int32_t scrollY, bool hide)
{
    const CPEList& pes = CurrentPEs();
    std::unordered_set<int32_t> grouped; // an edge into a group is the grouping's to show or hide
    for (const auto& node : CurrentNodes())
    {
        if (node->BelongsToGroup != -1)
        {
            grouped.insert(node->UniqueID);
        }
        const CPEPrimitive* pe = pes.GetAt(node->AssociatedPrimitive);
        if (node->DrawType == CDrawPrimitive::kPENode && node->BelongsToGroup == -1 && pe && pe->IsNull())
        {
            node->Visible = !hide;
            node->Select(node->Selected, window, scrollX, scrollY);
        }
    }
    for (const auto& edge : CurrentEdges())
    {
        const CConnectionPrimitive* c = CurrentConnections().GetAt(edge->AssociatedPrimitive);
        if (edge->DrawType != CDrawPrimitive::kPEConnEdge || edge->BelongsToGroup != -1 || !c ||
            grouped.count(edge->StartNodeUniqueID) || grouped.count(edge->EndNodeUniqueID))
        {
            continue;
        }
        const bool nullEnd = (c->PE1Type & CPEPrimitive::kNull) || (c->PE2Type & CPEPrimitive::kNull);
        edge->Visible = !(hide && nullEnd);
        edge->Invalidate(window, scrollX, scrollY);
    }
}

void CNetworkModel::ApplyWatchHighlights()
{
    for (const auto& item : WatchList)
    {
        if (item->Enabled && item->Highlighted)
        {
            if (CDrawNode* node = CurrentNodes().FindByPrimitive(item->PEID))
            {
                node->SetHighlighted(true);
            }
        }
    }
}

void CNetworkModel::ResetTrigger(int32_t pe)
{
    if (CDrawNode* node = CurrentNodes().FindByPrimitive(pe))
    {
        node->SetHighlighted(false);
    }
    for (const auto& item : WatchList)
    {
        if (item->Enabled && item->PEID == pe)
        {
            item->Highlighted = false;
        }
    }
}

void CNetworkModel::ResetAllTriggers()
{
    for (const auto& pe : CurrentPEs())
    {
        ResetTrigger(pe->GetID());
    }
}

void CNetworkModel::UpdateLabels()
{
    const CPEList& pes = CurrentPEs();
    for (const auto& node : CurrentNodes())
    {
        const CPEPrimitive* pe = pes.GetAt(node->AssociatedPrimitive);
        if (node->DrawType == CDrawPrimitive::kPENode && pe)
        {
            node->Label.Text = CDrawNode::BuildLabelText(*pe, Labels());
        }
        node->PlaceLabel();
    }
    for (const auto& edge : CurrentEdges())
    {
        if (edge->DrawType == CDrawPrimitive::kPEConnEdge)
        {
            UpdateEdgeLabels(*edge);
        }
        UpdateEdgeStyle(*edge);
    }
}

void CNetworkModel::UpdateEdgeLabels(CDrawEdge& edge)
{
    const LabelOptions& options = Labels();
    const CConnectionPrimitive* c = CurrentConnections().GetAt(edge.AssociatedPrimitive);
    if (!c)
    {
        return;
    }
    const PortInfo* end1 = PortOf(CurrentPEs().GetAt(c->PE1), c->PE1Port);
    const PortInfo* end2 = PortOf(CurrentPEs().GetAt(c->PE2), c->PE2Port);
    edge.StartLabel.Text = options.PortNumbers ? std::to_string(c->PE1Port) : "";
    edge.EndLabel.Text = options.PortNumbers ? std::to_string(c->PE2Port) : "";
    std::string middle;
    // A width neither end knows (FFh) or a speed neither knows (0) is left out rather than shown as
    // "255x" or "0": a link found without its port registers has no width or speed to show.
    const uint8_t width =
        end1 && end2 ? (end1->CurrentWidth != 0xFF ? end1->CurrentWidth : end2->CurrentWidth) : 0xFF;
    if (options.PortWidths && width != 0xFF)
    {
        middle += std::to_string(int(width)) + "x";
    }
    const uint32_t speed = end1 && end2 ? (end1->SpeedMHz != 0 ? end1->SpeedMHz : end2->SpeedMHz) : 0;
    if (options.PortSpeeds && speed != 0)
    {
        middle += SpeedText(speed);
    }
    edge.MiddleLabel.Text = middle;
    edge.MiddleLabel.Visible = !middle.empty();
    edge.MiddleLabel.HorizontalPlacement = CDrawLabel::kCentred;
    edge.MiddleLabel.VerticalPlacement = CDrawLabel::kCentred;
    edge.PlaceLabels();
}

void CNetworkModel::UpdateEdgeStyle(CDrawEdge& edge)
{
    const CConnectionPrimitive* c = CurrentConnections().GetAt(edge.AssociatedPrimitive);
    const int32_t status = c ? c->Status : CConnectionPrimitive::kDown;
    edge.Colour = status == CConnectionPrimitive::kUp ? kUpColour : kDownColour;
    edge.DashStyle = status == CConnectionPrimitive::kIntermittent ? CDrawEdge::kDashed : CDrawEdge::kSolid;
    auto* peEdge = dynamic_cast<CDrawPEConn*>(&edge);
    if (peEdge && Labels().VisualRoutes && (peEdge->ForwardRoute || peEdge->ReturnRoute))
    {
        edge.PenWidth = 3.0;
        edge.Colour = peEdge->ForwardRoute && peEdge->ReturnRoute ? kBothRoutesColour
                      : peEdge->ForwardRoute                      ? kForwardRouteColour
                                                                  : kReturnRouteColour;
        return;
    }
    edge.PenWidth = edge.PlainPenWidth();
    if (edge.DashStyle == CDrawEdge::kDashed)
    {
        edge.DashOffset = 10.0;
    }
}

// Each edge follows the nodes it is attached to: a moved end moves alone, and a path with both ends
// moved (or a loopback) moves whole.
static void FollowMovedNodes(const CDrawEdgeList& edges, const std::map<int32_t, IntPoint>& moved,
                             CMapWindow* window, int32_t xOrigin, int32_t yOrigin)
{
    for (const auto& edge : edges)
    {
        const auto start = moved.find(edge->StartNodeUniqueID);
        const auto end = moved.find(edge->EndNodeUniqueID);
        if ((start == moved.end() && end == moved.end()) || edge->GetPathPoints().empty())
        {
            continue;
        }
        edge->Invalidate(window, xOrigin, yOrigin);
        if ((start != moved.end() && end != moved.end()) || edge->PathStyle == CDrawEdge::kLoopback)
        {
            const IntPoint d = start != moved.end() ? start->second : end->second;
            edge->Translate(d.x, d.y);
        }
        else if (start != moved.end())
        {
            const IntPoint from = edge->GetPathPoints().front();
            edge->MoveStartPoint(from.x + start->second.x, from.y + start->second.y);
        }
        else
        {
            const IntPoint to = edge->GetPathPoints().back();
            edge->MoveEndPoint(to.x + end->second.x, to.y + end->second.y);
        }
        edge->Invalidate(window, xOrigin, yOrigin);
    }
}

void CNetworkModel::DropSelectedNodes(CMapWindow* window, int32_t xOrigin, int32_t yOrigin)
{
    std::map<int32_t, IntPoint> moved; // unique ID -> how far the node moved
    CurrentNodes().InvalidateSelected(window, xOrigin, yOrigin);
    for (const auto& node : CurrentNodes())
    {
        if (node->Selected)
        {
            const IntPoint before{node->X, node->Y};
            node->SetPosition(node->X + CDrawNode::DragDX, node->Y + CDrawNode::DragDY);
            moved[node->UniqueID] = IntPoint{node->X - before.x, node->Y - before.y};
            node->Select(true, window, xOrigin, yOrigin);
        }
    }
    FollowMovedNodes(CurrentEdges(), moved, window, xOrigin, yOrigin);
}

void CNetworkModel::ClearVisualRoutes()
{
    ClearVisualRoutesAndRedraw(nullptr, 0, 0);
}

void CNetworkModel::ClearVisualRoutesAndRedraw(CMapWindow* window, int32_t scrollX, int32_t scrollY)
{
    for (const auto& edge : CurrentEdges())
    {
        if (auto* peEdge = dynamic_cast<CDrawPEConn*>(edge.get()))
        {
            peEdge->ForwardRoute = false;
            peEdge->ReturnRoute = false;
            UpdateEdgeStyle(*peEdge);
            peEdge->Invalidate(window, scrollX, scrollY);
        }
    }
}

void CNetworkModel::MarkVisualRoute(int32_t fromPE, uint16_t fromDestID, int32_t toPE, uint16_t toDestID,
                                    bool reverse)
{
    const int32_t start = reverse ? toPE : fromPE;
    const uint16_t target = reverse ? fromDestID : toDestID;
    const RouteWalkResult walk = CRouteWalk::Walk(CurrentPEs(), CurrentConnections(), start, target);
    for (int32_t connection : walk.Connections)
    {
        if (auto* edge = dynamic_cast<CDrawPEConn*>(CurrentEdges().FindByConnection(connection)))
        {
            (reverse ? edge->ReturnRoute : edge->ForwardRoute) = true;
            UpdateEdgeStyle(*edge);
        }
    }
}
