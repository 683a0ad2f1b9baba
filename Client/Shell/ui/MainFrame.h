#pragma once

#include "FabricHostDiscovery.h"
#include "FrameWindow.h"
#include "MainFrameLogic.h"
#include "MenuEntry.h"

#include <QMainWindow>

#include <functional>
#include <vector>

class CChildView;
class CValidationCommands;
class CUpdateCommands;
class CReportCommands;
class CCommandTable;
class CMacroCommands;
class CMacroManager;
class CShowRouteDlg;
struct CommandDef;
class QAction;
class QDockWidget;
class CRegisterTools;
class CFabricTools;
class CInitScriptTools;
class CMonitorTools;
class CProbeTools;
class CPreferences;
class CRegisterInfoCache;
class CRioHal;
class QLabel;
class QMenu;
class QToolBar;

// Tarnwick's one main window: the network view in the middle, the toolbar, the status panes, the
// network browser's dock, and the menus of the frame's commands. It is a view over CMainFrameLogic,
// which holds the map, the link and the texts shown. There is only ever one: no command opens a second
// frame, since the link, the target-access object and the preferences belong to the whole process.
class CMainFrame : public QMainWindow, public CFrameWindow
{
    Q_OBJECT
public:
    // The connection dialog: false when cancelled, else the dialog kind and its parameter.
    using ConnectDialog = std::function<bool(QWidget* parent, int32_t& dialogKind, uint32_t& parameter)>;

    // Status panes after the message area, in order.
    enum Pane
    {
        kTransportPane,  // "TT=Small" or "TT=Large"
        kMapSizePane,    // "%d x %d"
        kPointerPane,    // "%d,%d" while the pointer is over the page
        kConnectionPane, // "Not Connected" or the link
        kStatusPane,     // the status message
        kPaneCount
    };

    // mapPath: a map to open at once (empty: none). The frame's logic and tools talk to the target through
    // hal, find register libraries in registerCache, read and keep the user's preferences and run macros.
    CMainFrame(CRioHal& hal, CRegisterInfoCache& registerCache, CPreferences& preferences,
               CMacroManager& macros, const std::string& mapPath = {}, QWidget* parent = nullptr);
    // The same over the process's own target-access object, register cache, preferences and macros.
    explicit CMainFrame(const std::string& mapPath = {}, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CMainFrameLogic& Logic() { return m_logic; }
    CProbeTools& ProbeTools() { return *m_probeTools; }
    bool ConnectTarget(int32_t dialogKind, uint32_t parameter)
    {
        return m_logic.ConnectTarget(dialogKind, parameter);
    }
    bool DisconnectTarget() { return m_logic.DisconnectTarget(); }
    // An empty dialog puts the connection dialog back.
    void SetConnectDialog(ConnectDialog dialog);
    CChildView& View() { return *m_view; }

    // Runs a command of the frame as its menu item does; false when it is unknown or disabled.
    bool RunCommand(int32_t id);
    QAction* Action(int32_t id) const;
    CCommandTable& Commands() { return *m_commands; }
    CValidationCommands& Validation() { return *m_validation; }
    CUpdateCommands& Updates() { return *m_updates; }
    CMacroCommands& Macros() { return *m_macros; }
    QLabel* PaneLabel(Pane pane) const { return m_panes[pane]; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QDockWidget* BrowserDock() const { return m_browserDock; }
    // The register editor, watch window, memory viewers and the browser in the dock.
    CRegisterTools& RegisterTools() { return *m_registerTools; }
    // The performance, throughput and traffic-efficiency monitors.
    CMonitorTools& MonitorTools() { return *m_monitorTools; }
    CReportCommands& ReportCommands() { return *m_reports; }
    // Opens (or brings up) the memory viewer of node, configured when configure is set.
    bool OpenMemoryViewer(int32_t node, bool configure, uint64_t start, uint32_t numBytes, bool bigEndian,
                          uint32_t wordSize, bool showAscii, int32_t numColumns);
    void CloseMemoryViewer(int32_t node);
    // Brings every command's enabled, checked and text state up to date.
    void UpdateCommands();

    // CFrameWindow.
    void RepaintView() override;
    void SetViewScrollSize(int32_t width, int32_t height) override;
    void FrameStateChanged() override;
    bool RunConnectDialog(int32_t& dialogKind, uint32_t& parameter) override;
    void ShowRouteDialog(int32_t firstPE, int32_t secondPE, bool visible) override;
    bool RunWindowCommand(int32_t commandId) override { return RunCommand(commandId); }
    // The floating route window, once the view has shown it.
    CShowRouteDlg* RouteDialog() const { return m_routeDialog; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void CloseToolWindows();

private:
    bool RunConnectionDialog(QWidget* parent, int32_t& dialogKind, uint32_t& parameter);
    void CreateView();
    void AddPEMenuCommands(int menu, QMenu* popup);
    void CreateToolBar();
    void CreateBrowserDock();
    void CreateStatusBar();
    void DeclareCommands();
    // The frame's own commands, one row each (MainFrameCommands.cpp).
    std::vector<CommandDef> CommandList();
    void DeclareNetworkCommands();
    void DeclareMacroCommands();
    void LoadCustomGuiPlugins();
    void BuildMenus();
    void FillRecentFiles();
    void ShowLabels();
    void ShowHalCommands();
    void RunStandardDiscovery();
    void DiscoverPassively();
    void InitializeNetwork();
    void ShowServerInfo();
    void ResetTrigger();
    void ResetAllTriggers();
    void ShowLogging();
    void ShowAbout();
    void ShowProperties();
    void OpenMakerWebSite();
    void RestoreBarState();
    void SaveBarState() const;

    CRioHal& m_hal;
    CRegisterInfoCache& m_registerCache;
    CPreferences& m_preferences;
    CMacroManager& m_macroManager;
    CFabricHostDiscovery m_hostDiscovery;
    CMainFrameLogic m_logic;
    CChildView* m_view = nullptr;
    CShowRouteDlg* m_routeDialog = nullptr;
    QToolBar* m_toolBar = nullptr;
    QDockWidget* m_browserDock = nullptr;
    CRegisterTools* m_registerTools = nullptr;
    CFabricTools* m_fabricTools = nullptr;
    CMonitorTools* m_monitorTools = nullptr;
    CProbeTools* m_probeTools = nullptr;
    CInitScriptTools* m_initScriptTools = nullptr;
    QLabel* m_panes[kPaneCount] = {};
    QMenu* m_fileMenu = nullptr;
    std::vector<QAction*> m_recentActions;
    QAction* m_recentSeparator = nullptr;
    CCommandTable* m_commands = nullptr;
    CValidationCommands* m_validation = nullptr;
    CUpdateCommands* m_updates = nullptr;
    CReportCommands* m_reports = nullptr;
    CMacroCommands* m_macros = nullptr;
    ConnectDialog m_connectDialog;
};
