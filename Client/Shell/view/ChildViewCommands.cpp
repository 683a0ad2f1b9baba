// The view's commands: groups and views, the two maps, undo and redo.
#include "ChildViewLogic.h"

#include "DrawNode.h"
#include "MapWindow.h"
#include "NetworkModel.h"
#include "UndoHistory.h"
#include "ViewHost.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
bool HasNodes(const CNetworkModel& model, int32_t viewID)
{
    const CMapView* view = model.FindView(viewID);
    return view && view->Side(model.ShowingTemplate).Nodes.GetCount() > 0;
}
} // namespace

bool CChildViewLogic::CanGroup() const
{
    const CNetworkModel& model = Model();
    if (model.CountSelected(CDrawPrimitive::kNodeTypes) < 2)
    {
        return false;
    }
    if (model.CurrentViewID == CMapView::kExpandedView && HasNodes(model, CMapView::kGroupedView))
    {
        return false;
    }
    int pos = 0;
    for (const CDrawPrimitive* node = model.GetFirstSelected(CDrawPrimitive::kPENode, true, pos); node;
         node = model.GetNextSelected(CDrawPrimitive::kPENode, true, pos))
    {
        if (node->BelongsToGroup != -1)
        {
            return false;
        }
    }
    return true;
}

void CChildViewLogic::Group()
{
    if (!CanGroup())
    {
        return;
    }
    CNetworkModel& model = Model();
    m_host.GetUndoHistory().Push(model);
    model.ClearVisualRoutes();
    std::vector<int32_t> ids;
    int pos = 0;
    for (const CDrawPrimitive* node = model.GetFirstSelected(CDrawPrimitive::kNodeTypes, true, pos); node;
         node = model.GetNextSelected(CDrawPrimitive::kNodeTypes, true, pos))
    {
        if (std::find(ids.begin(), ids.end(), node->UniqueID) == ids.end())
        {
            ids.push_back(node->UniqueID);
        }
    }
    model.CreateGroup(model.CurrentViewID, ids);
    DeselectAll();
    AfterViewChange();
    m_host.SetModified();
}

bool CChildViewLogic::CanOpenGroup() const
{
    const CDrawPrimitive* group = Model().FindDrawObject(m_context.GroupUniqueID);
    return group && group->DrawType == CDrawPrimitive::kGroupNode;
}

void CChildViewLogic::OpenGroup(int32_t groupUniqueID)
{
    CNetworkModel& model = Model();
    const CDrawPrimitive* group = model.FindDrawObject(groupUniqueID);
    if (!group || group->DrawType != CDrawPrimitive::kGroupNode)
    {
        return;
    }
    m_viewHistory.push_back(model.CurrentViewID);
    // A group's own view carries the group's unique ID; without one the model falls back to the
    // expanded view, where the group's members are drawn.
    model.SelectView(groupUniqueID);
    DeselectAll();
    AfterViewChange();
}

std::string CChildViewLogic::ContextGroupName() const
{
    const auto* group = dynamic_cast<const CDrawNode*>(Model().FindDrawObject(m_context.GroupUniqueID));
    return group ? group->Label.Text : std::string();
}

bool CChildViewLogic::RenameContextGroup(const std::string& name)
{
    auto* group = dynamic_cast<CDrawNode*>(Model().FindDrawObject(m_context.GroupUniqueID));
    if (!group || group->DrawType != CDrawPrimitive::kGroupNode)
    {
        return false;
    }
    group->Label.Text = name;
    group->PlaceLabel();
    m_host.SetModified();
    AfterViewChange();
    return true;
}

bool CChildViewLogic::CanPrevious() const
{
    return Model().Views.GetCount() > 1 && Model().CurrentViewID != CMapView::kExpandedView;
}

void CChildViewLogic::Previous()
{
    if (!CanPrevious())
    {
        return;
    }
    m_host.GetUndoHistory().Clear();
    int32_t viewID = CMapView::kExpandedView;
    if (!m_viewHistory.empty())
    {
        viewID = m_viewHistory.back();
        m_viewHistory.pop_back();
    }
    Model().SelectView(viewID);
    DeselectAll();
    AfterViewChange();
}

bool CChildViewLogic::CanNext() const
{
    return Model().CurrentViewID == CMapView::kExpandedView && HasNodes(Model(), CMapView::kGroupedView);
}

void CChildViewLogic::Next()
{
    if (!CanNext())
    {
        return;
    }
    m_host.GetUndoHistory().Clear();
    m_viewHistory.push_back(CMapView::kExpandedView);
    Model().SelectView(CMapView::kGroupedView);
    DeselectAll();
    AfterViewChange();
}

bool CChildViewLogic::IsTemplateShown() const
{
    return Model().ShowingTemplate;
}

void CChildViewLogic::ShowMap(bool templateMap)
{
    DeselectAll();
    Model().ShowTemplateMap(templateMap);
    AfterViewChange();
}

void CChildViewLogic::AfterViewChange()
{
    ClearDragState();
    UpdateMapSize();
    if (m_window)
    {
        const CanvasSize size = DisplaySize();
        m_window->Invalidate(CanvasRect{0, 0, size.width, size.height});
    }
}

bool CChildViewLogic::CanUndo() const
{
    return m_host.GetUndoHistory().CanUndo();
}

void CChildViewLogic::Undo()
{
    if (std::unique_ptr<CNetworkModel> snapshot = m_host.GetUndoHistory().Undo(Model()))
    {
        ReplaceModel(*snapshot);
    }
}

bool CChildViewLogic::CanRedo() const
{
    return m_host.GetUndoHistory().CanRedo();
}

void CChildViewLogic::Redo()
{
    if (std::unique_ptr<CNetworkModel> snapshot = m_host.GetUndoHistory().Redo())
    {
        ReplaceModel(*snapshot);
    }
}

void CChildViewLogic::ReplaceModel(const CNetworkModel& snapshot)
{
    CNetworkModel& model = Model();
    // A snapshot restores the drawing and the network, not the document's name, nor the live links of
    // the probe hosts (copies never hold them): both stay as they are now, so that a save after an
    // undo still goes to the file last saved and a connected host keeps its link.
    const std::string fileName = model.FileName;
    const std::string pathName = model.PathName;
    std::vector<std::shared_ptr<void>> links;
    for (const auto& pe : model.ActivePEs)
    {
        links.push_back(pe->HostLink.Link);
    }
    model = snapshot;
    model.FileName = fileName;
    model.PathName = pathName;
    for (size_t i = 0; i < links.size(); ++i)
    {
        CPEPrimitive* pe = model.ActivePEs.GetAt(int(i));
        if (pe && pe->IsProbeHost)
        {
            pe->HostLink.Link = links[i];
        }
    }
    DeselectAll();
    AfterViewChange();
    m_host.SetModified();
}
