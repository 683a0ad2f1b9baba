#pragma once

#include "Canvas.h"
#include "ContextMenuChoice.h"
#include "IntPoint.h"
#include "ViewContext.h"

#include <cstdint>
#include <string>
#include <vector>

class CDrawEdge;
class CDrawNode;
class CMapWindow;
class CNetworkModel;
class CViewCanvas;
class CViewHost;

// The rules of the network view, apart from any window: coordinates, hit tests and selection, node
// drags with grid snapping, the rubber band, edge reshaping, the context chosen by a click, views and
// groups, undo and redo, and rendering on a canvas. The widget feeds it pointer events in window
// coordinates and repaints what it invalidates.
class CChildViewLogic
{
public:
    static constexpr int32_t kPageMargin = 10;   // the page starts this far into the scrolled canvas
    static constexpr int32_t kDisplayExtra = 30; // the scrolled canvas is the page plus this
    static constexpr int32_t kGrid = 10;
    static constexpr int32_t kRubberBandGrowth = 5;
    static constexpr ArgbColor kRubberBandColor = 0xFF00008B;
    static constexpr int32_t kWaterMarkImage = 169;
    static constexpr int32_t kWordMarkImage = 311;

    // Commands the view hands to the frame or a tool on a double click.
    static constexpr int32_t kShowPEInfoCommand = 156;
    static constexpr int32_t kLinkStatusCommand = 32990;

    CChildViewLogic(CViewHost& host, CMapWindow* window);

    // Scrolling and coordinates.
    void SetScroll(int32_t x, int32_t y);
    int32_t ScrollX() const { return m_scrollX; }
    int32_t ScrollY() const { return m_scrollY; }
    IntPoint ToMap(IntPoint window) const;
    IntPoint ToWindow(IntPoint map) const;
    CanvasSize PageSize() const;
    CanvasSize DisplaySize() const;
    // Takes the current view's size and shows it in the map-size pane; returns the display size.
    CanvasSize UpdateMapSize();

    // Pointer events, in window coordinates.
    void LeftButtonDown(IntPoint window, bool shift);
    void MouseMove(IntPoint window);
    void LeftButtonUp(IntPoint window, bool shift);
    void RightButtonDown(IntPoint window);
    void DoubleClick(IntPoint window);
    // Records the context under a right-click release and says which menu it opens.
    ContextMenuChoice ContextMenu(IntPoint window);
    const ViewContext& Context() const { return m_context; }
    // Ends every drag and band without applying it (the window lost the pointer).
    void ClearDragState();

    bool IsDraggingNodes() const { return m_nodeDrag; }
    bool HasDragMoved() const { return m_moved; }
    bool IsRubberBandActive() const { return m_band; }
    // The band, normalised, in map coordinates.
    CanvasRect RubberBand() const;

    // Selects every visible node of the current view.
    void SelectAll();

    // Views and groups.
    bool CanGroup() const;
    void Group();
    bool CanOpenGroup() const;
    void OpenGroup(int32_t groupUniqueID);
    void OpenContextGroup() { OpenGroup(m_context.GroupUniqueID); }
    // The group of the context gets a new name (the group properties dialog's).
    bool RenameContextGroup(const std::string& name);
    std::string ContextGroupName() const;
    bool CanPrevious() const;
    void Previous();
    bool CanNext() const;
    void Next();
    bool IsTemplateShown() const;
    void ShowMap(bool templateMap);

    bool CanUndo() const;
    void Undo();
    bool CanRedo() const;
    void Redo();

    // Drawing: the screen, the clipboard and the printer all render through this.
    void Render(CViewCanvas& canvas, bool printing, bool drawMarks, bool drawBackground);
    std::string TitleText() const;
    // The band in page coordinates: drawn right after Render, under the same origin.
    void DrawRubberBand(CViewCanvas& canvas) const;

private:
    CNetworkModel& Model() const;
    // Origin of the model's invalidations: map point + margin - scroll is the window point.
    int32_t OriginX() const { return m_scrollX - kPageMargin; }
    int32_t OriginY() const { return m_scrollY - kPageMargin; }
    bool InPage(IntPoint map) const;
    void DeselectAll();
    void PressNode(CDrawNode& node, IntPoint map, bool shift);
    void PressEdge(CDrawEdge& edge, int pointIndex, IntPoint map, bool shift);
    void DropNodes();
    void ReshapeEdge(IntPoint map, bool shift);
    void SelectBand();
    void FollowSelectionInBrowser();
    void UpdateVisualRoutes();
    void InvalidateBand();
    void InvalidateDragImages();
    void ReplaceModel(const CNetworkModel& snapshot);
    void AfterViewChange();
    void RenderPage(CViewCanvas& canvas, CanvasSize page);
    void RenderMarks(CViewCanvas& canvas, CanvasSize page);
    void RecordConnectionContext(const CDrawEdge& edge, IntPoint map);

    CViewHost& m_host;
    CMapWindow* m_window;
    int32_t m_scrollX = 0;
    int32_t m_scrollY = 0;

    bool m_nodeDrag = false;
    bool m_moved = false;
    IntPoint m_anchor;

    bool m_edgeDrag = false;
    CDrawEdge* m_edge = nullptr;
    int m_edgePoint = -1;
    IntPoint m_edgeStart;

    bool m_band = false;
    IntPoint m_bandStart;
    IntPoint m_bandEnd;

    ViewContext m_context;
    std::vector<int32_t> m_viewHistory;
};
