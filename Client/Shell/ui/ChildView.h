#pragma once

#include "ChildViewLogic.h"
#include "MapWindow.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CCommandTable;
struct CommandDef;
class CNetworkViewCommands;
class CViewHost;
class QMenu;
class QPainter;
class QPrinter;
class QRegion;

// The network view: the current view of the map on a scrolled page. It paints only the area the window
// system exposes, into Qt's back buffer (one off-screen image per paint, so nothing flickers), and hands
// pointer events to the view's rules in CChildViewLogic.
class CChildView : public QAbstractScrollArea, public CMapWindow
{
    Q_OBJECT

public:
    CChildView(CViewHost& host, QWidget* parent);
    ~CChildView() override;

    // Takes the current view's size: the scroll range and the map-size pane.
    void UpdateMapSize();
    // Repaints everything.
    void Repaint();
    void ClearDragState();
    CChildViewLogic& Logic() { return m_logic; }
    // The commands on the fabric and the map as a whole (routing tables, routes, Load Registers, ...).
    CNetworkViewCommands& NetworkCommands() { return *m_network; }

    // The view's own commands (undo, redo, copy map, print, preview, the groups and views, the two
    // maps). The frame offers commands to this table first and merges its actions into its menus.
    CCommandTable& Commands() { return *m_commands; }
    // The frame's table, where the view finds the tools its popups offer (device tools of a PE).
    void SetCommandSource(CCommandTable* frameCommands) { m_frameCommands = frameCommands; }

    // The map as a picture of the page's size, as the clipboard gets it (without the page around it).
    QImage MapImage();
    void CopyMapToClipboard();
    // The print dialog with the label options, then the print; the preview window.
    void PrintMap();
    void PrintPreview();
    // Prints on printer as it stands; false (with the message) when it cannot be drawn on.
    bool PrintTo(QPrinter& printer);
    // The popup for what lies under window point at, filled with the commands that exist for it (a
    // menu without any is not shown); null when there is nothing to offer.
    QMenu* BuildContextMenu(QPoint at);

    void Invalidate(const CanvasRect& area) override;
    // What a paint of the exposed part of the viewport draws (the paint benchmark calls it too).
    void Paint(QPainter& painter, const QRegion& exposed);

signals:
    // A popup is about to be shown: the frame adds its own commands for the menu (by resource number).
    void ContextMenuAboutToShow(int menu, QMenu* popup);
    // The view changed what its commands' states depend on (selection, view, history).
    void StateChanged();

protected:
    // The whole page with its margin, when there is room for it.
    QSize viewportSizeHint() const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void MakeNetworkCommands();
    void AddCommands();
    // The view's commands, one row each (ChildViewCommandTable.cpp).
    std::vector<CommandDef> CommandList();
    void ShowMapSize();
    void ShowPEInfo();
    void AutoLayout();
    void ToggleHideNulls();
    void ShowDefaultSettings();
    void ShowSelectedItemInfo();
    // The window of one of the bridge tool commands.
    void ShowBridgeTool(int32_t id);
    // Shows the PE's window of a bridge tool, making it on first use (one per PE).
    template <typename Window>
    void ShowBridgeWindow(std::map<std::string, QWidget*>& windows);
    void ShowGroupProperties();
    void UpdateScrollBars();
    void FillContextMenu(QMenu& popup, const ContextMenuChoice& choice);
    void PrintBorderAndTitle(QPainter& painter, const struct PrintLayout& layout);

    CViewHost& m_host;
    CChildViewLogic m_logic;
    CanvasSize m_display;
    std::unique_ptr<CCommandTable> m_commands;
    CCommandTable* m_frameCommands = nullptr;
    std::unique_ptr<CNetworkViewCommands> m_network;
    // One port status window per Tsi721 of the map, by its unique ID, kept while the view lives.
    std::map<std::string, QWidget*> m_portStatus;
    std::map<std::string, QWidget*> m_pcieToRapidIO;
    std::map<std::string, QWidget*> m_rapidIOToPcie;
    std::map<std::string, QWidget*> m_dmaRegisters;
    std::map<std::string, QWidget*> m_msgTxRegisters;
    std::map<std::string, QWidget*> m_msgRxRegisters;
};
