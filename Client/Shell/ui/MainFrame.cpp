#include "MainFrame.h"

#include "AboutDlg.h"
#include "BusyGate.h"
#include "DebugDlg.h"
#include "DebugLoggingDlg.h"
#include "DesktopOpener.h"
#include "FrameCommands.h"
#include "LabelsDlg.h"
#include "MakerWebAddress.h"
#include "NumberNotation.h"
#include "Preferences.h"
#include "SettingsStore.h"
#include "UserPrompt.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMetaObject>
#include <QStatusBar>
#include <QToolBar>

#include <filesystem>

using namespace FrameCommand;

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

// A menu text keeps its shortcut after a tab, as the menus show it; the action takes it apart.
void SetActionText(QAction& action, const std::string& text)
{
    const size_t tab = text.find('\t');
    action.setText(Text(text.substr(0, tab)));
    if (tab != std::string::npos)
        action.setShortcut(QKeySequence(Text(text.substr(tab + 1))));
}
} // namespace

CMainFrame::CMainFrame(const std::string& mapPath, QWidget* parent) : QMainWindow(parent), m_logic(*this)
{
    // The splash of the system this follows held the window back for 2.5 s while it was being made;
    // there is none here, so nothing blocks the user-interface thread at start.
    setObjectName(QStringLiteral("MainFrame"));
    resize(1024, 720);
    CreateView();
    CreateToolBar();
    CreateBrowserDock();
    CreateStatusBar();
    DeclareCommands();
    BuildMenus();
    m_busySubscription = CBusyGate::Instance().Subscribe(
        [this](bool) { QMetaObject::invokeMethod(this, &CMainFrame::UpdateCommands, Qt::QueuedConnection); });
    if (!mapPath.empty())
        m_logic.OpenMap(mapPath);
    m_logic.UpdateMapSize();
    RestoreBarState();
    FrameStateChanged();
}

CMainFrame::~CMainFrame()
{
    CBusyGate::Instance().Unsubscribe(m_busySubscription);
}

void CMainFrame::SetConnectDialog(ConnectDialog dialog)
{
    m_connectDialog = std::move(dialog);
    UpdateCommands();
}

void CMainFrame::CreateView()
{
    // XXX the network view takes this place when it lands; the frame only needs a widget to repaint.
    m_view = new QWidget(this);
    m_view->setObjectName(QStringLiteral("NetworkView"));
    m_view->setAutoFillBackground(true);
    m_view->setBackgroundRole(QPalette::Base);
    setCentralWidget(m_view);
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

void CMainFrame::Declare(int32_t id, std::function<void()> run, std::function<bool()> enabled,
                         std::function<bool()> checked, bool gated)
{
    auto* action = new QAction(this);
    action->setCheckable(bool(checked));
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_commands[id] = {action, std::move(run), std::move(enabled), std::move(checked), gated};
}

void CMainFrame::DeclareCommands()
{
    CMainFrameLogic& f = m_logic;
    Declare(
        kNew, [&f] { f.NewMap(false); }, {}, {}, true);
    Declare(
        kOpen, [&f] { f.QuerySaveMap() && f.OpenMap({}); }, {}, {}, true);
    Declare(kSave, [&f] { f.SaveMap(); });
    Declare(kSaveAs, [&f] { f.SaveMapAs(); });
    // Exit closes the window as its close box does, with the same question about a changed map.
    Declare(
        kExit, [this] { close(); }, {}, {}, true);
    Declare(
        kProperties, [this] { ShowProperties(); }, [&f] { return !f.Model().GetPathName().empty(); });
    Declare(
        kConnect, [&f] { f.OnConnect(); }, [this, &f] { return f.IsConnected() || bool(m_connectDialog); },
        {}, true);
    Declare(
        kHalCommands, [this] { ShowHalCommands(); }, {}, {}, true);
    Declare(
        kBaseHex, [&f] { f.SetDefaultBase(16); }, {}, [] { return GetDefaultBase() == 16; });
    Declare(
        kBaseDecimal, [&f] { f.SetDefaultBase(10); }, {}, [] { return GetDefaultBase() == 10; });
    Declare(
        kBaseBinary, [&f] { f.SetDefaultBase(2); }, {}, [] { return GetDefaultBase() == 2; });
    Declare(kLabels, [this] { ShowLabels(); });
    Declare(
        kTransportSmall, [&f] { f.SetTransportType(false); }, {}, [] { return GetDefaultDestIDSize() == 8; });
    Declare(
        kTransportLarge, [&f] { f.SetTransportType(true); }, {}, [] { return GetDefaultDestIDSize() != 8; });
    Declare(
        kCaptureTemplate, [&f] { f.CaptureActiveMapAsTemplate(); }, {}, {}, true);
    Declare(kLogging, [this] { ShowLogging(); });
    Declare(
        kMakerWebSite, [this] { OpenMakerWebSite(); },
        [] { return !MakerWebHostName(GetMakerWebAddress()).empty(); });
    Declare(kAbout, [this] { ShowAbout(); });

    m_commands[kNew].action->setShortcut(QKeySequence::New);
    m_commands[kOpen].action->setShortcut(QKeySequence::Open);
    m_commands[kSave].action->setShortcut(QKeySequence::Save);
    m_commands[kNew].action->setIcon(QIcon::fromTheme(QStringLiteral("document-new")));
    m_commands[kOpen].action->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    m_commands[kSave].action->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    m_commands[kConnect].action->setIcon(QIcon::fromTheme(QStringLiteral("network-wired")));
    m_commands[kAbout].action->setIcon(QIcon::fromTheme(QStringLiteral("help-about")));
    for (int32_t id : {kNew, kOpen, kSave, kConnect, kAbout})
        m_toolBar->addAction(m_commands[id].action);
}

void CMainFrame::BuildMenus()
{
    for (const MenuEntry& top : FrameMenus({}, {}))
    {
        if (top.items.empty())
            continue;
        QMenu* menu = menuBar()->addMenu(Text(top.text));
        if (top.text == "&File")
            m_fileMenu = menu;
        FillMenu(*menu, top.items);
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
    }
}

void CMainFrame::FillMenu(QMenu& menu, const std::vector<MenuEntry>& items)
{
    for (const MenuEntry& item : items)
    {
        if (item.kind == MenuEntry::Kind::Separator)
            menu.addSeparator();
        else if (item.kind == MenuEntry::Kind::SubMenu)
            FillMenu(*menu.addMenu(Text(item.text)), item.items);
        else if (item.id == kFirstRecentFile)
            m_recentAnchor = menu.addSeparator();
        else if (auto found = m_commands.find(item.id); found != m_commands.end())
        {
            SetActionText(*found->second.action, item.text);
            menu.addAction(found->second.action);
        }
    }
}

// The recent files stand between the separator placed for them and the next one.
void CMainFrame::FillRecentFiles()
{
    for (QAction* action : m_recentActions)
        delete action;
    m_recentActions.clear();
    if (!m_fileMenu || !m_recentAnchor)
        return;
    const QList<QAction*> actions = m_fileMenu->actions();
    const qsizetype anchor = actions.indexOf(m_recentAnchor);
    QAction* before = anchor + 1 < actions.size() ? actions[anchor + 1] : nullptr;
    CRecentFileList& recent = m_logic.RecentFiles();
    for (int i = 0; i < recent.GetCount(); ++i)
    {
        auto* action = new QAction(Text(recent.MenuText(i)), m_fileMenu);
        action->setObjectName(QStringLiteral("recent%1").arg(i));
        action->setEnabled(!CBusyGate::Instance().IsBusy());
        connect(action, &QAction::triggered, this, [this, i] { m_logic.OpenRecentFile(i); });
        m_fileMenu->insertAction(before, action);
        m_recentActions.push_back(action);
    }
    m_recentAnchor->setVisible(recent.GetCount() > 0);
}

bool CMainFrame::RunCommand(int32_t id)
{
    const auto found = m_commands.find(id);
    if (found == m_commands.end())
        return false;
    UpdateCommands();
    if (!found->second.action->isEnabled())
        return false;
    found->second.run();
    UpdateCommands();
    return true;
}

QAction* CMainFrame::Action(int32_t id) const
{
    const auto found = m_commands.find(id);
    return found == m_commands.end() ? nullptr : found->second.action;
}

void CMainFrame::UpdateCommands()
{
    const bool busy = CBusyGate::Instance().IsBusy();
    for (auto& [id, command] : m_commands)
    {
        const bool enabled = (!busy || !command.gated) && (!command.enabled || command.enabled());
        command.action->setEnabled(enabled);
        if (command.checked)
            command.action->setChecked(command.checked());
    }
    SetActionText(*m_commands[kConnect].action, m_logic.ConnectMenuText());
    m_commands[kMakerWebSite].action->setText(Text(MakerWebHostName(GetMakerWebAddress())));
    for (QAction* action : m_recentActions)
        action->setEnabled(!busy);
}

void CMainFrame::RepaintView()
{
    m_view->update();
}

void CMainFrame::SetViewScrollSize(int32_t width, int32_t height)
{
    m_view->setProperty("scrollWidth", width);
    m_view->setProperty("scrollHeight", height);
}

void CMainFrame::FrameStateChanged()
{
    setWindowTitle(Text(m_logic.Title()));
    m_panes[kTransportPane]->setText(Text(m_logic.TransportText()));
    m_panes[kMapSizePane]->setText(Text(m_logic.MapSizeText()));
    m_panes[kPointerPane]->setText(Text(m_logic.PointerPositionText()));
    m_panes[kConnectionPane]->setText(Text(m_logic.ConnectionText()));
    m_panes[kStatusPane]->setText(Text(m_logic.StatusMessage()));
    FillRecentFiles();
    if (!m_commands.empty())
        UpdateCommands();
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
    event->accept();
}

void CMainFrame::ShowLabels()
{
    CLabelsDlg dialog(*CPreferences::GetInstance(), this);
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
    CDebugDlg dialog(this);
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
