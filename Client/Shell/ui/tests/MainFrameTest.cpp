#include "MainFrame.h"
#include "../../tests/ShellTestSupport.h"
#include "AboutDlg.h"
#include "BusyScope.h"
#include "ChildView.h"
#include "CommandTable.h"
#include "DebugDlg.h"
#include "DebugLoggingDlg.h"
#include "DesktopOpener.h"
#include "DrawPE.h"
#include "FrameCommands.h"
#include "FrameProbeLink.h"
#include "LabelsDlg.h"
#include "MapDefaults.h"
#include "Preferences.h"
#include "RegisterTools.h"
#include "RioHal.h"
#include "ScopedSeam.h"
#include "ScreenShot.h"
#include "ScriptedPrompt.h"
#include "ShortcutClashes.h"
#include "SimProbeServer.h"
#include "ViewPopup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplashScreen>
#include <QToolBar>

#include <gtest/gtest.h>

#include <set>

using namespace FrameCommand;

namespace
{
const char kSaveQuestion[] = "Save changes to the current network map?";

std::vector<QAction*> MenuActions(QMenu& menu)
{
    std::vector<QAction*> all;
    for (QAction* action : menu.actions())
    {
        if (action->menu())
        {
            const std::vector<QAction*> inner = MenuActions(*action->menu());
            all.insert(all.end(), inner.begin(), inner.end());
        }
        else if (!action->isSeparator())
            all.push_back(action);
    }
    return all;
}

class MainFrameUi : public ::testing::Test
{
protected:
    TempSettings settings;
    CScriptedPrompt prompt;
};
} // namespace

TEST_F(MainFrameUi, CreatesItsPartsWithTheirTexts)
{
    CMainFrame frame;
    EXPECT_EQ(frame.windowTitle(), "Tarnwick - Untitled");
    ASSERT_NE(frame.centralWidget(), nullptr);
    EXPECT_EQ(frame.centralWidget()->objectName(), "NetworkView");
    EXPECT_EQ(frame.ToolBar()->windowTitle(), "Tarnwick Toolbar");
    EXPECT_EQ(frame.BrowserDock()->windowTitle(), "Active Network Browser");
    EXPECT_EQ(frame.BrowserDock()->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    EXPECT_EQ(frame.PaneLabel(CMainFrame::kTransportPane)->text(), "TT=Small");
    EXPECT_EQ(frame.PaneLabel(CMainFrame::kMapSizePane)->text(), "640 x 480");
    EXPECT_EQ(frame.PaneLabel(CMainFrame::kPointerPane)->text(), "");
    EXPECT_EQ(frame.PaneLabel(CMainFrame::kConnectionPane)->text(), "Not Connected");
    frame.show();
    for (int pane = 1; pane < CMainFrame::kPaneCount; ++pane) // the panes stand in their order
        EXPECT_LT(frame.PaneLabel(CMainFrame::Pane(pane - 1))->x(),
                  frame.PaneLabel(CMainFrame::Pane(pane))->x());

    // Every menu item is a built command; there is no second main window to open.
    std::set<QString> texts;
    for (QAction* top : frame.menuBar()->actions())
        for (QAction* action : MenuActions(*top->menu()))
            texts.insert(action->text());
    EXPECT_EQ(frame.Action(57613), nullptr);
    for (const char* text : {"&New", "&Open...", "&Save", "Save &As...", "E&xit", "Connect...", "&Labels...",
                             "&Logging...", "&HAL Commands...", "&About Tarnwick...", "www.hollisden.com"})
        EXPECT_EQ(texts.count(text), 1u) << text;
    frame.Logic().SetModified();
    prompt.QueueAnswer(IDNO);
    frame.close();
}

TEST_F(MainFrameUi, NoSplashHoldsTheWindowBack)
{
    CMainFrame frame;
    frame.show();
    // Made and shown without a splash window or a wait of its own: nothing but the frame is up.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QSplashScreen*>(widget), nullptr);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    frame.close();
}

TEST_F(MainFrameUi, ExitAsksToSaveAsClosingDoes)
{
    for (bool byExit : {true, false})
    {
        CMainFrame frame;
        frame.show();
        frame.Logic().SetModified();
        prompt.Clear();
        prompt.QueueAnswer(IDCANCEL);
        if (byExit)
            frame.RunCommand(kExit);
        else
            frame.close();
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kSaveQuestion});
        EXPECT_TRUE(frame.isVisible()); // cancelled: the window stays with its map
        EXPECT_TRUE(frame.Logic().IsModified());
        prompt.QueueAnswer(IDNO);
        EXPECT_TRUE(byExit ? frame.RunCommand(kExit) : frame.close());
        EXPECT_FALSE(frame.isVisible());
    }
}

TEST_F(MainFrameUi, TheBusyGateShutsCommandsAndTheWindow)
{
    CMainFrame frame;
    frame.show();
    {
        CBusyScope busy;
        frame.UpdateCommands();
        for (int32_t id : {kNew, kOpen, kExit, kConnect, kHalCommands, kCaptureTemplate})
            EXPECT_FALSE(frame.Action(id)->isEnabled()) << id;
        EXPECT_TRUE(frame.Action(kAbout)->isEnabled());
        EXPECT_FALSE(frame.RunCommand(kNew));
        EXPECT_FALSE(frame.close());
        EXPECT_TRUE(frame.isVisible());
        EXPECT_TRUE(prompt.Texts().empty());
    }
    frame.UpdateCommands();
    EXPECT_TRUE(frame.Action(kNew)->isEnabled());
    EXPECT_TRUE(frame.close());
}

TEST_F(MainFrameUi, ConnectsThroughTheDialogAndShowsTheLink)
{
    CSimProbeServer server{ProbeSimConfig()};
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    CMainFrame frame;
    frame.RunCommand(kHalCommands);
    EXPECT_EQ(prompt.LastText(), "Must be connected to use this command");

    AnswerConnectWithProbe(frame, server);
    ASSERT_TRUE(frame.RunCommand(kConnect));
    EXPECT_TRUE(frame.Logic().IsConnected()) << prompt.LastText();
    EXPECT_EQ(frame.PaneLabel(CMainFrame::kConnectionPane)->text(), "127. 0. 0. 1");
    EXPECT_EQ(frame.Action(kConnect)->text(), "Disconnect...");
    EXPECT_EQ(frame.Action(kConnect)->shortcut(), QKeySequence(QStringLiteral("Alt+C")));
    EXPECT_EQ(frame.Logic().Model().ActivePEs.GetCount(), 1);
    EXPECT_TRUE(frame.Logic().IsModified());
    SaveScreen(frame, "main-window");

    // The host's popup carries the frame's connect and disconnect after the view's own commands, with
    // the state of the moment it opens.
    frame.show();
    const QStringList texts = QString::fromStdString(RightClickPopup(frame.View(), {100, 150})).split('|');
    EXPECT_TRUE(texts.contains("+&Connect to this PE")) << texts.join(",").toStdString();
    EXPECT_TRUE(texts.contains("+&Disconnect"));

    prompt.QueueAnswer(IDYES); // disconnect
    ASSERT_TRUE(frame.RunCommand(kConnect));
    EXPECT_EQ(frame.PaneLabel(CMainFrame::kConnectionPane)->text(), "Not Connected");
    frame.show();
    for (int pane = 1; pane < CMainFrame::kPaneCount; ++pane) // the panes stand in their order
        EXPECT_LT(frame.PaneLabel(CMainFrame::Pane(pane - 1))->x(),
                  frame.PaneLabel(CMainFrame::Pane(pane))->x());
    prompt.QueueAnswer(IDNO); // do not save
}

// A session that opened the tool windows ends with the window: closing it leaves no window that keeps
// the program running (the program ends when the last such window closes).
TEST_F(MainFrameUi, ClosingTheWindowAfterASessionLeavesNothingThatKeepsTheProgram)
{
    CSimProbeServer server{ProbeSimConfig()};
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    CMainFrame frame;
    AnswerConnectWithProbe(frame, server);
    frame.show();
    ASSERT_TRUE(frame.RunCommand(kConnect));
    ASSERT_TRUE(frame.Logic().IsConnected()) << prompt.LastText();
    ASSERT_TRUE(frame.OpenMemoryViewer(0, true, 0x40, 64, true, 4, true, 4)) << prompt.LastText();
    ASSERT_TRUE(frame.RunCommand(CRegisterTools::kWatchWindow));
    ASSERT_TRUE(frame.RunCommand(CRegisterTools::kNetworkBrowser));
    QApplication::processEvents();
    QStringList open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != &frame && window->isVisible())
            open << window->windowTitle();
    ASSERT_GE(open.size(), 2) << open.join(", ").toStdString();

    prompt.QueueAnswer(IDNO); // do not save the map
    ASSERT_TRUE(frame.close());
    QApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && window->testAttribute(Qt::WA_QuitOnClose))
            << window->windowTitle().toStdString() << " keeps the program running";
}

TEST_F(MainFrameUi, RecentFilesAreMenuItems)
{
    CNetworkModel model;
    model.Reset();
    ASSERT_TRUE(model.SaveAs(settings.File("small.twm")));
    CMainFrame frame(settings.File("small.twm"));
    EXPECT_EQ(frame.windowTitle(), "Tarnwick 4 - small.twm");
    QAction* recent = frame.findChild<QAction*>(QStringLiteral("recent0"));
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->text().startsWith("&1 "));
    EXPECT_TRUE(recent->text().endsWith("small.twm"));
}

TEST_F(MainFrameUi, AboutBoxShowsTheVersion)
{
    CAboutDlg about;
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("version"))->text(), "V4.1.003.0378");
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("installed"))->text(),
              "Installed suite version: 4.1.3");
    SaveScreen(about, "about");
}

TEST_F(MainFrameUi, LabelsDialogWritesTheViewFlagsOnOk)
{
    CPreferences preferences;
    CLabelsDlg dialog(preferences);
    EXPECT_FALSE(dialog.Box(0)->isChecked()); // device IDs
    EXPECT_TRUE(dialog.Box(4)->isChecked());  // destination IDs
    SaveScreen(dialog, "labels");
    dialog.Box(0)->setChecked(true);
    dialog.Box(10)->setChecked(false);
    EXPECT_FALSE(preferences.ViewDeviceIDs()); // nothing before OK
    dialog.Apply();
    EXPECT_TRUE(preferences.ViewDeviceIDs());
    EXPECT_FALSE(preferences.ViewPortSpeeds());
    EXPECT_TRUE(MapDefaults::Get().View.DeviceIDs);
    preferences.SetViewDeviceIDs(false);
    preferences.SetViewPortSpeeds(true);
}

TEST_F(MainFrameUi, LoggingDialogSwitchesACategoryAtOnce)
{
    CDebugLoggingDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QString::fromStdString("Debug Log '" + DebugLogPath() + "'"));
    EXPECT_EQ(dialog.CategoryBox(DEBUG_LOG_DISCOVERY)->text(), "Discovery Logging");
    dialog.CategoryBox(DEBUG_LOG_DISCOVERY)->setChecked(true);
    EXPECT_TRUE(DebugLogIsEnabled(DEBUG_LOG_DISCOVERY));
    SaveScreen(dialog, "debug-logging");
    dialog.CategoryBox(DEBUG_LOG_DISCOVERY)->setChecked(false);
    EXPECT_FALSE(DebugLogIsEnabled(DEBUG_LOG_DISCOVERY));
}

TEST_F(MainFrameUi, HalDebugDialogReadsTheHost)
{
    CSimProbeServer server{ProbeSimConfig()};
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    CProbeConnection connection;
    ASSERT_TRUE(server.ConnectClient(connection, CONN_TCP));
    CRioHal::GetInstance()->SetConnection(&connection);
    CDebugDlg dialog(*CRioHal::GetInstance());
    dialog.ReadEdits().offset->setText(QStringLiteral("0"));
    dialog.ReadEdits().destId->setText(QStringLiteral("FFFFFFFFh"));
    dialog.SendRead();
    EXPECT_EQ(dialog.ReadEdits().retVal->text(), "0");
    EXPECT_EQ(dialog.ReadEdits().data->text(), "0x80ab0038"); // the device identity
    SaveScreen(dialog, "hal-debug");
    CRioHal::GetInstance()->SetConnection(nullptr);
    connection.Disconnect();
}

TEST_F(MainFrameUi, TheBarStateIsKeptFromOneRunToTheNext)
{
    {
        CMainFrame frame;
        frame.show();
        frame.removeToolBar(frame.ToolBar());
        frame.addToolBar(Qt::LeftToolBarArea, frame.ToolBar());
        frame.ToolBar()->show();
        ASSERT_TRUE(frame.close());
    }
    std::string state;
    ReadRegString("SizeBarState", "State", "", state, HIVE_USER);
    EXPECT_FALSE(state.empty());
    CMainFrame again;
    EXPECT_EQ(again.toolBarArea(again.ToolBar()), Qt::LeftToolBarArea);
}

// Alt+C connects; no menu title, nor any other command, may take a key another one has.
TEST_F(MainFrameUi, EveryKeyOfTheWindowHasOneMeaning)
{
    CMainFrame frame(TARNWICK_SMALL_MAP);
    frame.show();
    EXPECT_EQ(frame.Action(kConnect)->shortcut(), QKeySequence(QStringLiteral("Alt+C")));
    EXPECT_EQ(ShortcutClashes(frame).join("; ").toStdString(), "");
}

// The toolbar follows what the mouse did at once, with no timer asking the rules again: a node dragged
// makes Undo available.
TEST_F(MainFrameUi, TheToolbarFollowsTheMouse)
{
    CMainFrame frame(TARNWICK_SMALL_MAP);
    frame.show();
    QAction* undo = frame.Action(ViewCommand::kUndo);
    ASSERT_TRUE(frame.ToolBar()->actions().contains(undo));
    EXPECT_FALSE(undo->isEnabled());
    const CDrawNode* node = nullptr;
    for (const auto& each : frame.Logic().Model().CurrentNodes())
        node = node ? node : (each->Visible ? each.get() : nullptr);
    ASSERT_NE(node, nullptr);
    QWidget* port = frame.View().viewport();
    auto send = [port](QEvent::Type type, IntPoint at, Qt::MouseButtons buttons)
    {
        const QPointF local(at.x, at.y);
        QMouseEvent event(type, local, port->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(port, &event);
    };
    const IntPoint from = frame.View().Logic().ToWindow({node->X, node->Y});
    const IntPoint to{from.x + 40, from.y + 40};
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_TRUE(undo->isEnabled());
    frame.Logic().Model().Modified = false;
}

// Every command the frame and the view build is reached by the menu bar or by the popup of some node,
// connection or the page of a map that holds switches, endpoints, connections and a group.
TEST_F(MainFrameUi, EveryBuiltCommandHasAMenu)
{
    CMainFrame frame(TARNWICK_SMALL_MAP);
    frame.show();
    std::set<int32_t> reached;
    auto collect = [&reached](QMenu& menu)
    {
        for (QAction* action : MenuActions(menu))
            reached.insert(action->data().toInt());
    };
    for (QAction* top : frame.menuBar()->actions())
        collect(*top->menu());
    CNetworkModel& model = frame.Logic().Model();
    const auto addDevice = [&model](uint32_t type, uint16_t device, int ports, int32_t x)
    {
        auto pe = std::make_unique<CPEPrimitive>();
        pe->SetID(model.ActivePEs.GetCount());
        pe->TypeFlags = type;
        pe->DeviceID = device;
        pe->VendorID = 0x0038;
        pe->NumLocalPorts = ports;
        auto node = std::make_unique<CDrawPE>(*model.ActivePEs.Append(std::move(pe)));
        node->SetPosition(x, 600);
        model.FindView(CMapView::kExpandedView)->Active.Nodes.Add(std::move(node));
    };
    // A CPS Gen2 switch, whose popup carries the device's own tools, and a Tsi721 bridge, whose popup
    // carries the bridge tools.
    addDevice(CPEPrimitive::kSwitch, 0x0374, 8, 600);
    addDevice(CPEPrimitive::kBridge, 0x80AB, 1, 700);
    std::vector<IntPoint> points{{5, 5}};
    for (int32_t view : {CMapView::kExpandedView, CMapView::kGroupedView})
    {
        if (!model.FindView(view))
            continue;
        model.SelectView(view);
        for (const auto& node : model.CurrentNodes())
            points.push_back({node->X, node->Y});
        for (const auto& edge : model.CurrentEdges())
            if (edge->GetPathPoints().size() >= 2)
            {
                const IntPoint a = edge->GetPathPoints().front(), b = edge->GetPathPoints().back();
                points.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
            }
        for (const IntPoint& at : points)
        {
            const IntPoint window = frame.View().Logic().ToWindow(at);
            std::unique_ptr<QMenu> popup(frame.View().BuildContextMenu(QPoint(window.x, window.y)));
            if (popup)
                collect(*popup);
        }
    }
    std::vector<int32_t> unreached;
    for (CCommandTable* table : {&frame.Commands(), &frame.View().Commands()})
        for (int32_t id : table->Ids())
            if (!reached.count(id))
                unreached.push_back(id);
    EXPECT_EQ(unreached, std::vector<int32_t>{});
}

TEST_F(MainFrameUi, MainWindowWithASmallMap)
{
    CMainFrame frame(TARNWICK_SMALL_MAP);
    EXPECT_EQ(frame.windowTitle(), "Tarnwick 4 - full-1.7.twm") << prompt.LastText();
    EXPECT_GT(frame.Logic().Model().ActivePEs.GetCount(), 1);
    SaveScreen(frame, "main-window-small-map");
}

namespace
{
class RecordingOpener : public CDesktopOpener
{
public:
    int32_t Open(const std::string& path) override
    {
        opened.push_back(path);
        return SHELL_SUCCESS;
    }
    std::vector<std::string> opened;
};
} // namespace

TEST_F(MainFrameUi, PropertiesAndTheWebSiteGoToTheDesktop)
{
    RecordingOpener opener;
    CScopedSeam<CDesktopOpener> seam(&SetDesktopOpener, &opener);
    CMainFrame frame;
    EXPECT_FALSE(frame.RunCommand(kProperties)); // no file yet
    ASSERT_TRUE(frame.RunCommand(kMakerWebSite));
    WriteRegString("Preferences", "MakerWebAddress", "file:///etc/passwd", HIVE_USER);
    frame.UpdateCommands();
    EXPECT_FALSE(frame.RunCommand(kMakerWebSite)); // only a web address is handed on
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://www.hollisden.com/"});

    CNetworkModel model;
    model.Reset();
    ASSERT_TRUE(model.SaveAs(settings.File("kept.twm")));
    ASSERT_TRUE(frame.Logic().OpenMap(settings.File("kept.twm")));
    ASSERT_TRUE(frame.RunCommand(kProperties));
    EXPECT_EQ(opener.opened.back(), std::filesystem::path(settings.File("kept.twm")).parent_path().string());
}
