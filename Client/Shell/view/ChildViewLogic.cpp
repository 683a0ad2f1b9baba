// Coordinates, pointer events and the context of the network view.
#include "ChildViewLogic.h"

#include "DrawEdge.h"
#include "DrawNode.h"
#include "MapDefaults.h"
#include "MapWindow.h"
#include "NetworkModel.h"
#include "StringPrintf.h"
#include "UndoHistory.h"
#include "ViewHost.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Whole grid steps toward zero.
int32_t SnapToGrid(int32_t value)
{
    return value / CChildViewLogic::kGrid * CChildViewLogic::kGrid;
}

int64_t SquaredDistance(IntPoint a, IntPoint b)
{
    const int64_t dx = int64_t(a.x) - b.x;
    const int64_t dy = int64_t(a.y) - b.y;
    return dx * dx + dy * dy;
}

bool Intersects(const CanvasRect& a, const CanvasRect& b)
{
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}
} // namespace

CChildViewLogic::CChildViewLogic(CViewHost& host, CMapWindow* window) : m_host(host), m_window(window) {}

CNetworkModel& CChildViewLogic::Model() const
{
    return m_host.GetNetworkModel();
}

void CChildViewLogic::SetScroll(int32_t x, int32_t y)
{
    m_scrollX = std::max(0, x);
    m_scrollY = std::max(0, y);
}

IntPoint CChildViewLogic::ToMap(IntPoint window) const
{
    return IntPoint{window.x + m_scrollX - kPageMargin, window.y + m_scrollY - kPageMargin};
}

IntPoint CChildViewLogic::ToWindow(IntPoint map) const
{
    return IntPoint{map.x - m_scrollX + kPageMargin, map.y - m_scrollY + kPageMargin};
}

CanvasSize CChildViewLogic::PageSize() const
{
    const CNetworkModel& model = Model();
    return CanvasSize{model.GetMapWidth(model.ShowingTemplate), model.GetMapHeight(model.ShowingTemplate)};
}

CanvasSize CChildViewLogic::DisplaySize() const
{
    const CanvasSize page = PageSize();
    return CanvasSize{std::max(0, page.width) + kDisplayExtra, std::max(0, page.height) + kDisplayExtra};
}

CanvasSize CChildViewLogic::UpdateMapSize()
{
    const CanvasSize page = PageSize();
    m_host.SetMapSizeText(StringPrintf("%d x %d", page.width, page.height));
    return DisplaySize();
}

bool CChildViewLogic::InPage(IntPoint map) const
{
    const CanvasSize page = PageSize();
    return map.x >= 0 && map.y >= 0 && map.x <= page.width && map.y <= page.height;
}

void CChildViewLogic::DeselectAll()
{
    Model().DeselectAllNodes(m_window, OriginX(), OriginY());
    Model().DeselectAllEdges(m_window, OriginX(), OriginY());
}

void CChildViewLogic::LeftButtonDown(IntPoint window, bool shift)
{
    const IntPoint map = ToMap(window);
    int pointIndex = -1;
    if (CDrawNode* node = Model().HitTestNode(map.x, map.y))
    {
        PressNode(*node, map, shift);
    }
    else if (CDrawEdge* edge = Model().HitTestEdge(map.x, map.y, pointIndex))
    {
        PressEdge(*edge, pointIndex, map, shift);
    }
    else
    {
        if (!shift)
        {
            DeselectAll();
            Model().ClearVisualRoutesAndRedraw(m_window, OriginX(), OriginY());
        }
        m_band = true;
        m_bandStart = m_bandEnd = map;
    }
}

void CChildViewLogic::PressNode(CDrawNode& node, IntPoint map, bool shift)
{
    if (!node.Selected && !shift)
    {
        DeselectAll();
    }
    // A node already selected keeps its one entry: a second entry would count the same PE twice
    // ("exactly two PEs selected" could then be one PE and draw a route from it to itself).
    if (!node.Selected)
    {
        Model().SelectDrawObject(m_window, OriginX(), OriginY(), &node);
    }
    UpdateVisualRoutes();
    FollowSelectionInBrowser();
    // The anchor is the pressed point itself and the offset is snapped as a whole (see MouseMove).
    m_anchor = map;
    m_nodeDrag = true;
    m_moved = false;
}

void CChildViewLogic::PressEdge(CDrawEdge& edge, int pointIndex, IntPoint map, bool shift)
{
    if (!edge.Selected && !shift)
    {
        DeselectAll();
    }
    if (!edge.Selected)
    {
        Model().SelectDrawObject(m_window, OriginX(), OriginY(), &edge);
    }
    m_edgeDrag = true;
    m_edge = &edge;
    m_edgePoint = pointIndex;
    m_edgeStart = map;
    m_moved = false;
}

void CChildViewLogic::FollowSelectionInBrowser()
{
    if (Model().CountSelected(CDrawPrimitive::kPENode) == 1)
    {
        int pos = 0;
        if (CDrawPrimitive* node = Model().GetFirstSelected(CDrawPrimitive::kPENode, true, pos))
        {
            m_host.SelectPEInBrowser(node->AssociatedPrimitive);
        }
    }
}

void CChildViewLogic::UpdateVisualRoutes()
{
    CNetworkModel& model = Model();
    model.ClearVisualRoutesAndRedraw(m_window, OriginX(), OriginY());
    if (!MapDefaults::Get().View.VisualRoutes || model.CountSelected(CDrawPrimitive::kPENode) != 2)
    {
        // The route window serves two selected PEs only.
        m_host.ShowRouteDialog(-1, -1, false);
        return;
    }
    int pos = 0;
    const CDrawPrimitive* a = model.GetFirstSelected(CDrawPrimitive::kPENode, true, pos);
    const CDrawPrimitive* b = model.GetNextSelected(CDrawPrimitive::kPENode, true, pos);
    const CPEPrimitive* first = a ? model.CurrentPEs().FindByID(a->AssociatedPrimitive) : nullptr;
    const CPEPrimitive* second = b ? model.CurrentPEs().FindByID(b->AssociatedPrimitive) : nullptr;
    if (!first || !second)
    {
        return;
    }
    if (first->GetNumVDIDs() == 0 && second->GetNumVDIDs() == 0)
    {
        model.MarkVisualRoute(first->GetID(), first->GetDestID(), second->GetID(), second->GetDestID(),
                              false);
        model.MarkVisualRoute(first->GetID(), first->GetDestID(), second->GetID(), second->GetDestID(), true);
        m_host.ShowRouteDialog(first->GetID(), second->GetID(), false);
        if (m_window)
        {
            m_window->Invalidate(CanvasRect{0, 0, DisplaySize().width, DisplaySize().height});
        }
        return;
    }
    m_host.ShowRouteDialog(first->GetID(), second->GetID(), true);
}

void CChildViewLogic::MouseMove(IntPoint window)
{
    const IntPoint map = ToMap(window);
    if (InPage(map))
    {
        m_host.SetPointerPositionText(StringPrintf("%d,%d", map.x, map.y));
    }
    if (m_nodeDrag)
    {
        m_moved = true;
        InvalidateDragImages();
        // Snapping the offset, not the two points apart, keeps a move of less than one grid step from
        // moving anything (two points snapped apart can be a step apart after a move of one unit).
        CDrawNode::DragDX = SnapToGrid(map.x - m_anchor.x);
        CDrawNode::DragDY = SnapToGrid(map.y - m_anchor.y);
        CDrawNode::Dragging = true;
        InvalidateDragImages();
    }
    else if (m_edgeDrag)
    {
        m_moved = true;
    }
    else if (m_band)
    {
        InvalidateBand();
        m_bandEnd = map;
        InvalidateBand();
    }
}

void CChildViewLogic::InvalidateDragImages()
{
    if (!m_window)
    {
        return;
    }
    for (const auto& node : Model().CurrentNodes())
    {
        if (node->Selected && node->Visible)
        {
            const CanvasRect& b = node->Bounds;
            const CanvasRect drag{b.x + CDrawNode::DragDX, b.y + CDrawNode::DragDY, b.width, b.height};
            const IntPoint at = ToWindow({drag.x, drag.y});
            m_window->Invalidate(Inflate(CanvasRect{at.x, at.y, drag.width, drag.height}, kRubberBandGrowth));
        }
    }
}

CanvasRect CChildViewLogic::RubberBand() const
{
    const int32_t left = std::min(m_bandStart.x, m_bandEnd.x);
    const int32_t top = std::min(m_bandStart.y, m_bandEnd.y);
    return CanvasRect{left, top, std::abs(m_bandEnd.x - m_bandStart.x),
                      std::abs(m_bandEnd.y - m_bandStart.y)};
}

void CChildViewLogic::InvalidateBand()
{
    if (m_window)
    {
        const CanvasRect band = RubberBand();
        const IntPoint at = ToWindow({band.x, band.y});
        m_window->Invalidate(Inflate(CanvasRect{at.x, at.y, band.width, band.height}, kRubberBandGrowth));
    }
}

void CChildViewLogic::LeftButtonUp(IntPoint window, bool shift)
{
    const IntPoint map = ToMap(window);
    if (m_nodeDrag)
    {
        if (m_moved)
        {
            DropNodes();
        }
        m_nodeDrag = false;
        CDrawNode::Dragging = false;
        CDrawNode::DragDX = CDrawNode::DragDY = 0;
    }
    if (m_edgeDrag)
    {
        if (m_moved)
        {
            ReshapeEdge(map, shift);
        }
        m_edgeDrag = false;
        m_edge = nullptr;
    }
    if (m_band)
    {
        m_bandEnd = map;
        SelectBand();
        InvalidateBand();
        m_band = false;
    }
    m_moved = false;
}

void CChildViewLogic::DropNodes()
{
    m_host.GetUndoHistory().Push(Model());
    m_host.SetModified();
    Model().DropSelectedNodes(m_window, OriginX(), OriginY());
}

void CChildViewLogic::ReshapeEdge(IntPoint map, bool shift)
{
    CDrawEdge& edge = *m_edge;
    m_host.GetUndoHistory().Push(Model());
    m_host.SetModified();
    edge.Invalidate(m_window, OriginX(), OriginY());
    std::vector<IntPoint> path = edge.GetPathPoints();
    const bool pointHit = m_edgePoint >= 0 && size_t(m_edgePoint) < path.size();
    if (edge.PathStyle == CDrawEdge::kStraight && path.size() >= 2)
    {
        edge.SetPathPoints({path.front(), map, path.back()});
        edge.PathStyle = CDrawEdge::kCurve;
    }
    else if (edge.PathStyle == CDrawEdge::kLoopback && shift && !path.empty())
    {
        edge.StretchPath(path.front().x, path.front().y, m_edgeStart.x, m_edgeStart.y, map.x, map.y);
    }
    else if (pointHit)
    {
        path[size_t(m_edgePoint)] = map;
        edge.SetPathPoints(path);
    }
    edge.PlaceLabels();
    edge.Invalidate(m_window, OriginX(), OriginY());
}

void CChildViewLogic::SelectBand()
{
    const CanvasRect band = Inflate(RubberBand(), kRubberBandGrowth);
    for (const auto& node : Model().CurrentNodes())
    {
        if (node->Visible && !node->Selected && Intersects(node->Bounds, band))
        {
            Model().SelectDrawObject(m_window, OriginX(), OriginY(), node.get());
        }
    }
    FollowSelectionInBrowser();
}

void CChildViewLogic::SelectAll()
{
    for (const auto& node : Model().CurrentNodes())
    {
        if (node->Visible && !node->Selected)
        {
            Model().SelectDrawObject(m_window, OriginX(), OriginY(), node.get());
        }
    }
    FollowSelectionInBrowser();
}

void CChildViewLogic::ClearDragState()
{
    if (m_band)
    {
        InvalidateBand();
    }
    if (m_nodeDrag)
    {
        InvalidateDragImages();
    }
    m_nodeDrag = m_edgeDrag = m_band = m_moved = false;
    m_edge = nullptr;
    CDrawNode::Dragging = false;
    CDrawNode::DragDX = CDrawNode::DragDY = 0;
}

void CChildViewLogic::RightButtonDown(IntPoint window)
{
    const IntPoint map = ToMap(window);
    DeselectAll();
    Model().ClearVisualRoutesAndRedraw(m_window, OriginX(), OriginY());
    if (CDrawNode* node = Model().HitTestNode(map.x, map.y))
    {
        Model().SelectDrawObject(m_window, OriginX(), OriginY(), node);
    }
}

void CChildViewLogic::RecordConnectionContext(const CDrawEdge& edge, IntPoint map)
{
    const std::vector<IntPoint>& path = edge.GetPathPoints();
    const CConnectionPrimitive* connection = Model().CurrentConnections().GetAt(edge.AssociatedPrimitive);
    if (!connection || path.empty())
    {
        return;
    }
    m_context.Connection = connection->GetID();
    m_context.NearFirstEnd = SquaredDistance(map, path.front()) <= SquaredDistance(map, path.back());
    m_context.PE = m_context.NearFirstEnd ? connection->PE1 : connection->PE2;
}

ContextMenuChoice CChildViewLogic::ContextMenu(IntPoint window)
{
    const IntPoint map = ToMap(window);
    m_context = ViewContext{};
    m_context.Point = map;
    ContextMenuChoice choice;
    int pointIndex = -1;
    if (const CDrawNode* node = Model().HitTestNode(map.x, map.y))
    {
        if (node->DrawType == CDrawPrimitive::kGroupNode)
        {
            m_context.GroupUniqueID = node->UniqueID;
            choice.Menu = ContextMenuChoice::kGroupMenu;
            return choice;
        }
        const CPEPrimitive* pe = node->DrawType == CDrawPrimitive::kPENode
                                     ? Model().CurrentPEs().FindByID(node->AssociatedPrimitive)
                                     : nullptr;
        if (pe && pe->TypeFlags != CPEPrimitive::kNull)
        {
            m_context.PE = pe->GetID();
            choice.Menu = ContextMenuChoice::kPEMenu;
            choice.DeviceItems = DeviceMenuItems(pe->VendorID, pe->DeviceID);
        }
        return choice;
    }
    if (CDrawEdge* edge = Model().HitTestEdge(map.x, map.y, pointIndex))
    {
        if (edge->DrawType == CDrawPrimitive::kPEConnEdge)
        {
            RecordConnectionContext(*edge, map);
        }
        DeselectAll();
        Model().SelectDrawObject(m_window, OriginX(), OriginY(), edge);
        choice.Menu = ContextMenuChoice::kConnectionMenu;
    }
    return choice;
}

void CChildViewLogic::DoubleClick(IntPoint window)
{
    const IntPoint map = ToMap(window);
    DeselectAll();
    m_context = ViewContext{};
    m_context.Point = map;
    int pointIndex = -1;
    if (CDrawNode* node = Model().HitTestNode(map.x, map.y))
    {
        Model().SelectDrawObject(m_window, OriginX(), OriginY(), node);
        if (node->DrawType == CDrawPrimitive::kPENode)
        {
            m_context.PE = node->AssociatedPrimitive;
            m_host.RunCommand(kShowPEInfoCommand);
        }
        else if (node->DrawType == CDrawPrimitive::kGroupNode)
        {
            m_context.GroupUniqueID = node->UniqueID;
            OpenGroup(node->UniqueID);
        }
        return;
    }
    CDrawEdge* edge = Model().HitTestEdge(map.x, map.y, pointIndex);
    if (edge && edge->DrawType == CDrawPrimitive::kPEConnEdge)
    {
        Model().SelectDrawObject(m_window, OriginX(), OriginY(), edge);
        RecordConnectionContext(*edge, map);
        const CPEPrimitive* pe = Model().CurrentPEs().FindByID(m_context.PE);
        if (pe && !(pe->TypeFlags & CPEPrimitive::kNull))
        {
            m_host.RunCommand(kLinkStatusCommand);
        }
    }
}
