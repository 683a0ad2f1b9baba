#pragma once

#include "ConnectionList.h"
#include "EventScriptList.h"
#include "MenuScriptList.h"
#include "PEList.h"
#include "SelectionList.h"
#include "ViewList.h"
#include "WatchList.h"

#include <string>
#include <vector>

class CMapCanvas;
class CMapWindow;
struct LabelOptions;

// The network document: the active and the template map, their views, the selection, the watch list
// and the map's own scripts. The current map and view decide which lists the tools see.
class CNetworkModel
{
public:
    CNetworkModel();
    CNetworkModel(const CNetworkModel& other);
    CNetworkModel& operator=(const CNetworkModel& other);

    void Reset();

    // Views and maps.
    CMapView* FindView(int32_t viewID) const;
    void SelectView(int32_t viewID);
    void SelectMapView(int32_t viewID, bool templateMap);
    void ShowTemplateMap(bool templateMap);
    void CaptureActiveMapAsTemplate();
    void SetMapSize(bool templateMap, int32_t width, int32_t height);
    int32_t GetMapWidth(bool templateMap) const;
    int32_t GetMapHeight(bool templateMap) const;
    CMapView* GetCurrentView() const { return FindView(CurrentViewID); }

    CPEList& CurrentPEs() { return ShowingTemplate ? TemplatePEs : ActivePEs; }
    const CPEList& CurrentPEs() const { return ShowingTemplate ? TemplatePEs : ActivePEs; }
    CConnectionList& CurrentConnections()
    {
        return ShowingTemplate ? TemplateConnections : ActiveConnections;
    }
    const CConnectionList& CurrentConnections() const
    {
        return ShowingTemplate ? TemplateConnections : ActiveConnections;
    }
    // The current view's drawing lists of the current map (empty lists when there is no current view).
    CDrawNodeList& CurrentNodes() const;
    CDrawEdgeList& CurrentEdges() const;

    const std::string& GetFileName() const { return FileName; }
    void SetFileName(const std::string& name) { FileName = name; }
    const std::string& GetPathName() const { return PathName; }
    void SetPathName(const std::string& path) { PathName = path; }

    // Saves to PathName; false when there is none or the file could not be written.
    bool Save();
    // Saves to path and takes it as the map's name.
    bool SaveAs(const std::string& path);
    // Reads a map file; on failure the model is an empty map again.
    bool OpenFile(const std::string& path);

    // Drawing and hit tests of the current view.
    void DrawView(CMapCanvas& canvas, bool dragging, bool printing);
    CDrawNode* HitTestNode(int32_t x, int32_t y) const;
    CDrawEdge* HitTestEdge(int32_t x, int32_t y, int& pointIndex) const;

    // Selection.
    bool SelectDrawObject(CMapWindow* window, int32_t scrollX, int32_t scrollY, CDrawPrimitive* object);
    void DeselectAllNodes(CMapWindow* window, int32_t scrollX, int32_t scrollY);
    void DeselectAllEdges(CMapWindow* window, int32_t scrollX, int32_t scrollY);
    int CountSelected(uint16_t mask) const;
    CDrawPrimitive* GetFirstSelected(uint16_t mask, bool selectionOrder, int& pos) const;
    CDrawPrimitive* GetNextSelected(uint16_t mask, bool selectionOrder, int& pos) const;
    CDrawPrimitive* GetLastSelected(bool selectionOrder) const;
    CDrawPrimitive* GetSelectedAt(int kind, int n, bool selectionOrder) const;
    CDrawPrimitive* FindDrawObject(int32_t uniqueID) const;

    // Labels, styles, highlights and routes.
    void HideNullPEs(CMapWindow* window, int32_t scrollX, int32_t scrollY, bool hide);
    void ApplyWatchHighlights();
    void ResetTrigger(int32_t pe);
    void ResetAllTriggers();
    void UpdateLabels();
    void UpdateEdgeStyle(CDrawEdge& edge);
    void DropSelectedNodes(CMapWindow* window, int32_t xOrigin, int32_t yOrigin);
    void ClearVisualRoutes();
    void ClearVisualRoutesAndRedraw(CMapWindow* window, int32_t scrollX, int32_t scrollY);
    void MarkVisualRoute(int32_t fromPE, uint16_t fromDestID, int32_t toPE, uint16_t toDestID, bool reverse);

    // Groups the PE nodes with these unique IDs into a new group node; returns it, or null when there
    // is nothing to group.
    CDrawNode* CreateGroup(int32_t viewID, const std::vector<int32_t>& nodeUniqueIDs,
                           const std::string& name = "Group");

    bool Modified = false;
    bool Printing = false;
    int32_t CurrentViewID = CMapView::kExpandedView;
    bool ShowingTemplate = false;
    CViewList Views;
    CPEList ActivePEs;
    CConnectionList ActiveConnections;
    CPEList TemplatePEs;
    CConnectionList TemplateConnections;
    CSelectionList SelectionOrder;
    CSelectionList RecentFirst;
    CWatchList WatchList;
    CMenuScriptList MenuScripts;
    CEventScriptList EventScripts;
    std::string FileName;
    std::string PathName;

private:
    const LabelOptions& Labels() const;
    const CSelectionList& Selection(bool selectionOrder) const
    {
        return selectionOrder ? SelectionOrder : RecentFirst;
    }
    CDrawPrimitive* NextSelected(uint16_t mask, const CSelectionList& list, int& pos) const;
    void UpdateEdgeLabels(CDrawEdge& edge);
    CMapView* GroupingView(int32_t viewID);
    void ConnectGroup(CMapView::MapSide& side, CDrawNode& group, const std::vector<int32_t>& members);
    // The link that replaces a PE edge with one end in the group: to the node outside, or to an
    // off-view handle when that node is not in the view.
    std::unique_ptr<CDrawEdge> LinkOutward(CMapView::MapSide& side, const CDrawNode& group,
                                           const CDrawEdge& edge, bool startIn);
};
