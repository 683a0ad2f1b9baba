#include "NetworkModel.h"

#include "MapDefaults.h"

CNetworkModel::CNetworkModel()
{
    Reset();
}

CNetworkModel::CNetworkModel(const CNetworkModel& other)
{
    *this = other;
}

CNetworkModel& CNetworkModel::operator=(const CNetworkModel& other)
{
    if (this == &other)
    {
        return *this;
    }
    Modified = other.Modified;
    Printing = other.Printing;
    ShowingTemplate = other.ShowingTemplate;
    Views = other.Views;
    ActivePEs = other.ActivePEs;
    ActiveConnections = other.ActiveConnections;
    TemplatePEs = other.TemplatePEs;
    TemplateConnections = other.TemplateConnections;
    SelectionOrder = other.SelectionOrder;
    RecentFirst = other.RecentFirst;
    WatchList = other.WatchList;
    MenuScripts = other.MenuScripts;
    EventScripts = other.EventScripts;
    FileName = other.FileName;
    PathName = other.PathName;
    SelectView(other.CurrentViewID);
    return *this;
}

void CNetworkModel::Reset()
{
    Views.RemoveAll();
    ActivePEs.RemoveAll();
    ActiveConnections.RemoveAll();
    TemplatePEs.RemoveAll();
    TemplateConnections.RemoveAll();
    SelectionOrder.RemoveAll();
    RecentFirst.RemoveAll();
    WatchList.RemoveAll();
    MenuScripts.RemoveAll();
    EventScripts.RemoveAll();
    auto view = std::make_unique<CMapView>();
    view->ViewName = "Expanded View";
    view->ViewID = CMapView::kExpandedView;
    Views.Add(std::move(view));
    SelectMapView(CMapView::kExpandedView, false);
    Modified = false;
    Printing = false;
    FileName.clear();
    PathName.clear();
}

CMapView* CNetworkModel::FindView(int32_t viewID) const
{
    for (const auto& view : Views)
    {
        if (view->ViewID == viewID)
        {
            return view.get();
        }
    }
    return nullptr;
}

CDrawNodeList& CNetworkModel::CurrentNodes() const
{
    static CDrawNodeList none;
    CMapView* view = GetCurrentView();
    return view ? view->Side(ShowingTemplate).Nodes : none;
}

CDrawEdgeList& CNetworkModel::CurrentEdges() const
{
    static CDrawEdgeList none;
    CMapView* view = GetCurrentView();
    return view ? view->Side(ShowingTemplate).Edges : none;
}

void CNetworkModel::SelectView(int32_t viewID)
{
    const CMapView* view = FindView(viewID);
    if (!view || view->Side(ShowingTemplate).Nodes.GetCount() == 0)
    {
        viewID = CMapView::kExpandedView;
    }
    CurrentViewID = viewID;
    for (const auto& node : CurrentNodes())
    {
        node->SetHighlighted(false);
    }
    UpdateLabels();
    ApplyWatchHighlights();
}

void CNetworkModel::SelectMapView(int32_t viewID, bool templateMap)
{
    ShowingTemplate = templateMap;
    SelectView(viewID);
}

void CNetworkModel::ShowTemplateMap(bool templateMap)
{
    SelectMapView(CurrentViewID, templateMap);
}

void CNetworkModel::CaptureActiveMapAsTemplate()
{
    TemplatePEs = ActivePEs;
    TemplateConnections = ActiveConnections;
    for (const auto& view : Views)
    {
        view->Template = view->Active;
    }
}

void CNetworkModel::SetMapSize(bool templateMap, int32_t width, int32_t height)
{
    if (CMapView* view = GetCurrentView())
    {
        view->Side(templateMap).Width = width;
        view->Side(templateMap).Height = height;
    }
}

int32_t CNetworkModel::GetMapWidth(bool templateMap) const
{
    const CMapView* view = GetCurrentView();
    return view ? view->Side(templateMap).Width : MapDefaults::Get().MapWidth;
}

int32_t CNetworkModel::GetMapHeight(bool templateMap) const
{
    const CMapView* view = GetCurrentView();
    return view ? view->Side(templateMap).Height : MapDefaults::Get().MapHeight;
}

const LabelOptions& CNetworkModel::Labels() const
{
    return Printing ? MapDefaults::Get().Print : MapDefaults::Get().View;
}
