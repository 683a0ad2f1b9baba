#include "MainFrame.h"

#include "AboutDlg.h"
#include "BusyGate.h"
#include "ChildView.h"
#include "CommandTable.h"
#include "CustomGuiLoader.h"
#include "DebugDlg.h"
#include "DebugLoggingDlg.h"
#include "DesktopOpener.h"
#include "DiscoveryCommands.h"
#include "EepromPlugins.h"
#include "FabricDialogs.h"
#include "FabricTools.h"
#include "FrameCommands.h"
#include "InitScriptTools.h"
#include "LabelsDlg.h"
#include "LaneTools.h"
#include "MacroCommands.h"
#include "MacroManager.h"
#include "MakerWebAddress.h"
#include "MonitorTools.h"
#include "NetBrowserDlgBar.h"
#include "PacketTools.h"
#include "PerfCounterRegistry.h"
#include "Preferences.h"
#include "ProbeTools.h"
#include "RegisterDlg.h"
#include "RegisterInfoCache.h"
#include "RegisterTools.h"
#include "ReportCommands.h"
#include "RioHal.h"
#include "RunConnectDialog.h"
#include "ScriptEvents.h"
#include "ServerCaps.h"
#include "ServerInfoDlg.h"
#include "SettingsStore.h"
#include "ShowRouteDlg.h"
#include "StandardDiscoveryCommand.h"
#include "UpdateCommands.h"
#include "UserPrompt.h"
#include "ValidationCommands.h"
#include "WatchDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <filesystem>

using namespace FrameCommand;

// A static library's resources are registered by hand, outside any namespace as the macro needs.
static void InitFrameResources()
{
    static const bool done = []
    {
        Q_INIT_RESOURCE(frame);
        return true;
    }();
    (void)done;
}

namespace
{
constexpr const char* kBarStateSection = "SizeBarState";
constexpr const char* kBarStateValue = "State";

// Pane widths follow these texts, as wide as the widest text each pane shows.
const char* const kPaneWidths[CMainFrame::kPaneCount] = {"TT=XXXXX", "XXXXxXXXX", "XXXX,XXXX",
                                                         "Not Connected", "XXXXXXXXXXXXXXXXXXXX"};

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}
} // namespace

CMainFrame::CMainFrame(const std::string& mapPath, QWidget* parent)
    : CMainFrame(*CRioHal::GetInstance(), *CRegisterInfoCache::GetInstance(), *CPreferences::GetInstance(),
                 CMacroManager::GetInstance(), mapPath, parent)
{
}

CMainFrame::CMainFrame(CRioHal& hal, CRegisterInfoCache& registerCache, CPreferences& preferences,
                       CMacroManager& macros, const std::string& mapPath, QWidget* parent)
    : QMainWindow(parent), m_hal(hal), m_registerCache(registerCache), m_preferences(preferences),
      m_macroManager(macros), m_hostDiscovery(hal), m_logic(*this, hal, registerCache, preferences, macros)
{
    m_logic.SetHostDiscovery(&m_hostDiscovery);
    InstallFabricDialogs(this);
    // The register libraries' index files name, type and draw the PEs of the maps.
    SetDeviceCatalog(&m_registerCache);
    // The splash of the system this follows held the window back for 2.5 s while it was being made;
    // there is none here, so nothing blocks the user-interface thread at start.
    setObjectName(QStringLiteral("MainFrame"));
    resize(1024, 720);
    SetConnectDialog({});
    InitFrameResources();
    CreateView();
    CreateToolBar();
    CreateBrowserDock();
    CreateStatusBar();
    DeclareCommands();
    BuildMenus();
    if (!mapPath.empty())
        m_logic.OpenMap(mapPath);
    m_logic.UpdateMapSize();
    RestoreBarState();
    FrameStateChanged();
    LoadCustomGuiPlugins();
}

// What failed to load is told once the window is up, in one message.
void CMainFrame::LoadCustomGuiPlugins()
{
    const std::vector<std::string> messages =
        GetCustomGuiLoader(static_cast<QMainWindow*>(this)).TakeMessages();
    if (messages.empty())
        return;
    std::string text;
    for (const std::string& message : messages)
        text += (text.empty() ? "" : "\n\n") + message;
    QTimer::singleShot(0, this, [text] { ShowMessage(text, MB_OK | MB_ICONERROR); });
}

// The commands' rules read the logic: they go before it does.
CMainFrame::~CMainFrame()
{
    delete m_macros;
    m_macros = nullptr;
    delete m_commands;
    m_commands = nullptr;
    // Its windows stop their traffic while the map they mark is still there.
    delete m_probeTools;
    m_probeTools = nullptr;
    delete m_initScriptTools;
    m_initScriptTools = nullptr;
    UnloadCustomGuiPlugins();
    SetDeviceCatalog(nullptr);
    m_registerCache.RemoveAll();
    delete m_validation;
    m_validation = nullptr;
}

void CMainFrame::SetConnectDialog(ConnectDialog dialog)
{
    m_connectDialog = dialog ? std::move(dialog)
                             : ConnectDialog([this](QWidget* parent, int32_t& dialogKind, uint32_t& parameter)
                                             { return RunConnectionDialog(parent, dialogKind, parameter); });
    if (m_commands)
        UpdateCommands();
}

// The connection dialog, with the address and serial port last used taken from and kept in the
// preferences.
bool CMainFrame::RunConnectionDialog(QWidget* parent, int32_t& dialogKind, uint32_t& parameter)
{
    CPreferences& preferences = m_preferences;
    ConnectPreferences last{preferences.GetDefaultIPAddress(), preferences.GetRS232ComPort()};
    if (!::RunConnectDialog(parent, dialogKind, parameter, &last))
        return false;
    preferences.SetDefaultIPAddress(last.defaultIpAddress);
    preferences.SetRS232ComPort(last.rs232ComPort);
    return true;
}

void CMainFrame::CreateView()
{
    m_view = new CChildView(m_logic, this);
    m_view->setObjectName(QStringLiteral("NetworkView"));
    setCentralWidget(m_view);
    setFocusProxy(m_view);
    connect(m_view, &CChildView::StateChanged, this, &CMainFrame::UpdateCommands);
    connect(m_view, &CChildView::ContextMenuAboutToShow, this, &CMainFrame::AddPEMenuCommands);
}

void CMainFrame::CreateToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Tarnwick Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("TarnwickToolbar"));
}

void CMainFrame::CreateBrowserDock()
{
    // The network browser's place: it docks left or right only. It stays hidden and out of the menus
    // until the browser is built.
    m_browserDock = new QDockWidget(QStringLiteral("Active Network Browser"), this);
    m_browserDock->setObjectName(QStringLiteral("NetworkBrowserBar"));
    m_browserDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_browserDock);
    m_browserDock->hide();
    m_registerTools = new CRegisterTools(this, m_browserDock, m_logic.Model(), m_hal, m_registerCache);
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    for (int i = 0; i < kPaneCount; ++i)
    {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("pane%1").arg(i));
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::fromLatin1(kPaneWidths[i])) +
                               8);
        label->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(label);
        m_panes[i] = label;
    }
}

void CMainFrame::DeclareCommands()
{
    m_commands = new CCommandTable(this);
    // The view is offered every command first; the frame's own run when the view has none of the id.
    m_commands->OfferFirstTo(&m_view->Commands());
    m_view->SetCommandSource(m_commands);
    m_commands->AddAll(CommandList());
    DeclareNetworkCommands();
    CCommandTable& t = *m_commands;
    m_registerTools->DeclareCommands(t);
    // What the tools ask of the frame: the view they act on and whether the fabric is connected.
    const std::function<ViewContext()> context = [this] { return m_view->Logic().Context(); };
    const std::function<bool()> isConnected = [this] { return m_logic.IsConnected(); };
    m_fabricTools = new CFabricTools(this, m_logic.Model(), m_hal, m_preferences, context, isConnected);
    m_fabricTools->SetMapChanged(
        [this]
        {
            m_registerTools->Browser().Refresh(&m_logic.Model().ActivePEs);
            FrameStateChanged();
        });
    m_fabricTools->DeclareCommands(t);
    CPerfCounterRegistry& counters = CPerfCounterRegistry::GetInstance();
    m_monitorTools =
        new CMonitorTools(this, m_logic.Model(), m_hal, m_preferences, counters, context, isConnected);
    m_monitorTools->DeclareCommands(t);
    (new CLaneTools(this, m_logic.Model(), m_hal, m_preferences, context, isConnected))->DeclareCommands(t);
    (new CPacketTools(this, m_logic.Model(), m_hal, m_preferences, counters, context, isConnected))
        ->DeclareCommands(t);
    m_probeTools = new CProbeTools(this, m_hal, m_logic.Model(),
                                   {
                                       .context = context,
                                       .isConnected = isConnected,
                                       .repaint = [this] { m_view->viewport()->update(); },
                                   });
    m_probeTools->DeclareCommands(t);
    m_initScriptTools = new CInitScriptTools(this, m_hal, m_registerCache, CEepromPlugins::GetInstance(),
                                             m_logic.Model(), {.context = context});
    m_initScriptTools->DeclareCommands(t);
    m_updates = new CUpdateCommands(this);
    m_updates->Declare(t);
    m_reports = new CReportCommands(this, m_logic.Model());
    m_reports->Declare(t);
    m_monitorTools->SetReportWriter(m_reports->MonitorReportWriter());
    DeclareMacroCommands();
}

// The macros run from the Tools menu and at the program's events; the watch window's triggers and the
// register editor's recordings reach them.
void CMainFrame::DeclareMacroCommands()
{
    m_macros =
        new CMacroCommands(this, *m_commands, m_logic.Model(), m_hal, m_macroManager,
                           {.connected = [this] { return m_logic.IsConnected(); },
                            .contextPE = [this] { return m_view->Logic().Context().PE; },
                            .refreshRegisters = [this] { m_registerTools->RegisterWindow().update(); }});
    m_macros->Declare();
    m_registerTools->WatchWindow().SetTriggerHandler([this](int32_t item)
                                                     { m_macros->WatchTriggered(item); });
    m_registerTools->RegisterWindow().SetRecordingHandler([this](const std::string& script, CPEPrimitive* pe)
                                                          { m_macros->OpenScriptWindow(pe, script); });
}

void CMainFrame::RunStandardDiscovery()
{
    m_logic.GetUndoHistory().Clear();
    const bool discovered =
        RunStandardDiscoveryCommand(m_hal, m_logic.Model(), m_logic.Connection().GetKind()) == 0;
    if (discovered)
    {
        m_logic.Model().HideNullPEs(nullptr, 0, 0, m_preferences.HideNulls());
        m_logic.SetModified();
        m_logic.UpdateMapSize();
    }
    RepaintView();
    FrameStateChanged();
    if (discovered)
        m_macroManager.FireEvent(ScriptEvents::kDidCompleteDiscovery);
}

void CMainFrame::DeclareNetworkCommands()
{
    CMainFrameLogic& f = m_logic;
    m_validation = new CValidationCommands(
        m_hal,
        {.isConnected = [&f] { return f.IsConnected(); },
         .model = [&f]() -> CNetworkModel& { return f.Model(); },
         .setStatusMessage = [&f](const std::string& text) { f.SetStatusMessage(text); },
         .repaint = [this] { RepaintView(); }},
        this);
    m_validation->Declare(*m_commands);
}

void CMainFrame::InitializeNetwork()
{
    RunNetworkInitialization(m_hal, m_logic.Model(), GetDefaultDestIDSize() != 8);
    m_logic.UpdateMapSize();
    RepaintView();
}

void CMainFrame::DiscoverPassively()
{
    CNetworkModel& model = m_logic.Model();
    RunPassiveDiscovery(m_hal, model, GetDefaultDestIDSize() != 8, model.ActivePEs.GetConnectedHost());
    m_logic.UpdateMapSize();
    RepaintView();
}

void CMainFrame::ShowServerInfo()
{
    CServerInfoDlg dialog(this);
    dialog.SetInfo(&m_logic.HostIdentity(), &CServerCaps::GetInstance());
    dialog.exec();
}

void CMainFrame::ResetTrigger()
{
    m_logic.Model().ResetTrigger(m_view->Logic().Context().PE);
    RepaintView();
}

void CMainFrame::ResetAllTriggers()
{
    m_logic.Model().ResetAllTriggers();
    RepaintView();
}

void CMainFrame::BuildMenus()
{
    m_commands->BuildMenuBar(menuBar(), FrameMenus());
    m_commands->BuildToolBar(m_toolBar, FrameToolBar());
    m_macros->RebuildToolsMenu();
    if (QAction* exit = m_commands->Find(kExit))
        for (QAction* top : menuBar()->actions())
            if (top->menu() && top->menu()->actions().contains(exit))
                m_fileMenu = top->menu();
}

// The recent files stand just before Exit, with a separator after them.
void CMainFrame::FillRecentFiles()
{
    for (QAction* action : m_recentActions)
        delete action;
    m_recentActions.clear();
    QAction* exit = m_commands ? m_commands->Find(kExit) : nullptr;
    if (!m_fileMenu || !exit)
        return;
    if (!m_recentSeparator)
        m_recentSeparator = m_fileMenu->insertSeparator(exit);
    CRecentFileList& recent = m_logic.RecentFiles();
    for (int i = 0; i < recent.GetCount(); ++i)
    {
        auto* action = new QAction(Text(recent.MenuText(i)), m_fileMenu);
        action->setObjectName(QStringLiteral("recent%1").arg(i));
        action->setEnabled(!CBusyGate::Instance().IsBusy());
        connect(action, &QAction::triggered, this,
                [this, i]
                {
                    if (!CBusyGate::Instance().IsBusy())
                        m_logic.OpenRecentFile(i);
                });
        m_fileMenu->insertAction(m_recentSeparator, action);
        m_recentActions.push_back(action);
    }
    m_recentSeparator->setVisible(recent.GetCount() > 0);
}

bool CMainFrame::RunCommand(int32_t id)
{
    return m_commands->Execute(id);
}

QAction* CMainFrame::Action(int32_t id) const
{
    return m_commands->Find(id);
}

void CMainFrame::UpdateCommands()
{
    if (!m_commands)
        return;
    m_commands->Update();
    const bool busy = CBusyGate::Instance().IsBusy();
    for (QAction* action : m_recentActions)
        action->setEnabled(!busy);
}

void CMainFrame::AddPEMenuCommands(int menu, QMenu* popup)
{
    m_fabricTools->AddMenuCommands(menu, popup, *m_commands);
    m_monitorTools->AddMenuCommands(menu, popup, *m_commands);
    m_probeTools->AddMenuCommands(menu, popup, *m_commands);
    m_initScriptTools->AddMenuCommands(menu, popup, *m_commands);
    if (menu == ContextMenuChoice::kPEMenu)
        m_commands->AppendToMenu(popup, FramePEMenu());
}

bool CMainFrame::OpenMemoryViewer(int32_t node, bool configure, uint64_t start, uint32_t numBytes,
                                  bool bigEndian, uint32_t wordSize, bool showAscii, int32_t numColumns)
{
    return m_registerTools->OpenMemoryViewer(node, configure, start, numBytes, bigEndian, wordSize, showAscii,
                                             numColumns);
}

void CMainFrame::CloseMemoryViewer(int32_t node)
{
    m_registerTools->CloseMemoryViewer(node);
}

// The logic repaints after it changed the map under the view (new, open, connect): no drag of the
// view may go on over objects that are gone.
void CMainFrame::RepaintView()
{
    m_view->ClearDragState();
    m_view->Repaint();
}

// The view takes the size from the map itself, within what it can scroll over.
void CMainFrame::SetViewScrollSize(int32_t, int32_t)
{
    m_view->UpdateMapSize();
}

void CMainFrame::FrameStateChanged()
{
    // The view reports its size while it is made, before the status bar exists.
    if (!m_panes[kStatusPane])
        return;
    setWindowTitle(Text(m_logic.Title()));
    m_panes[kTransportPane]->setText(Text(m_logic.TransportText()));
    m_panes[kMapSizePane]->setText(Text(m_logic.MapSizeText()));
    m_panes[kPointerPane]->setText(Text(m_logic.PointerPositionText()));
    m_panes[kConnectionPane]->setText(Text(m_logic.ConnectionText()));
    m_panes[kStatusPane]->setText(Text(m_logic.StatusMessage()));
    FillRecentFiles();
    if (m_macros)
        m_macros->MapChanged();
    if (m_registerTools)
        m_registerTools->Update(m_logic.IsConnected());
    if (m_monitorTools)
        m_monitorTools->Update(m_logic.IsConnected());
    if (m_probeTools)
        m_probeTools->Update();
    if (m_initScriptTools)
        m_initScriptTools->Update();
    if (m_commands)
        UpdateCommands();
}

void CMainFrame::ShowRouteDialog(int32_t firstPE, int32_t secondPE, bool visible)
{
    if (!visible)
    {
        if (m_routeDialog)
            m_routeDialog->hide();
        return;
    }
    if (!m_routeDialog)
        m_routeDialog = new CShowRouteDlg(this);
    m_routeDialog->SetPEs(m_logic.Model(), firstPE, secondPE, [this] { m_view->viewport()->update(); });
    m_routeDialog->adjustSize();
    m_routeDialog->move(m_view->mapToGlobal(QPoint(20, 20)));
    m_routeDialog->show();
}

bool CMainFrame::RunConnectDialog(int32_t& dialogKind, uint32_t& parameter)
{
    return m_connectDialog && m_connectDialog(this, dialogKind, parameter);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A window closed under a running operation would pull the map and the link from under it.
    if (CBusyGate::Instance().IsBusy() || !m_logic.QueryClose())
    {
        event->ignore();
        return;
    }
    SaveBarState();
    CloseToolWindows();
    event->accept();
}

// The tool windows (register editor, watch window, memory viewers, ...) are windows of their own:
// hiding this one does not close them, and one still open would keep the program running after its
// main window has gone. They close with it, and none holds the program up even if it stays open.
void CMainFrame::CloseToolWindows()
{
    for (QWidget* child : findChildren<QWidget*>())
    {
        if (!child->isWindow())
            continue;
        child->setAttribute(Qt::WA_QuitOnClose, false);
        if (child->isVisible())
            child->close();
    }
}

void CMainFrame::ShowLabels()
{
    CLabelsDlg dialog(m_preferences, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_logic.Model().UpdateLabels();
    RepaintView();
}

void CMainFrame::ShowHalCommands()
{
    if (!m_logic.IsConnected())
    {
        ShowMessage("Must be connected to use this command");
        return;
    }
    CDebugDlg dialog(m_hal, this);
    dialog.exec();
}

void CMainFrame::ShowLogging()
{
    CDebugLoggingDlg dialog(this);
    dialog.exec();
}

void CMainFrame::ShowAbout()
{
    CAboutDlg dialog(this);
    dialog.exec();
}

// The desktop has no properties sheet of a file: the folder that holds the map is shown instead.
void CMainFrame::ShowProperties()
{
    const std::filesystem::path path(m_logic.Model().GetPathName());
    GetDesktopOpener().Open(path.parent_path().string());
}

void CMainFrame::OpenMakerWebSite()
{
    const std::string address = GetMakerWebAddress();
    if (!MakerWebHostName(address).empty())
        GetDesktopOpener().Open(address);
}

void CMainFrame::RestoreBarState()
{
    std::string state;
    ReadRegString(kBarStateSection, kBarStateValue, "", state, HIVE_USER);
    if (!state.empty())
        restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
}

void CMainFrame::SaveBarState() const
{
    WriteRegString(kBarStateSection, kBarStateValue, saveState().toBase64().toStdString(), HIVE_USER);
}
