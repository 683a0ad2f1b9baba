// The macros in the Tarnwick window against the simulated fabric: the Tools menu's macros reach the
// switch through the in-process automation object, event scripts run at connect and disconnect, a map's
// own handler runs only once the person enabled it, the simple-script window runs on a PE, and a
// recording of the register editor is run back through it.
#include "../../../../Shell/ui/tests/FrameProbeLink.h"
#include "AutomationReference.h"
#include "AutomationScriptAdapter.h"
#include "ChildView.h"
#include "ChildViewLogic.h"
#include "CommandTable.h"
#include "ConnectionKind.h"
#include "EnumerationDlgLogic.h"
#include "EventScriptList.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "FrameAutomationHost.h"
#include "FrameCommands.h"
#include "JsScriptEngine.h"
#include "MacroCommands.h"
#include "MainFrame.h"
#include "MapView.h"
#include "MenuScriptList.h"
#include "RecordingDesktopOpener.h"
#include "RegisterDlg.h"
#include "RegisterTools.h"
#include "ScreenShot.h"
#include "ScriptRunDlg.h"
#include "ScriptSetupDlg.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "SimProbeServer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>

namespace
{
constexpr uint32_t kSwitch = 1;
constexpr uint32_t kComponentTag = 0x6C;

// The host is a memory PE of the probe's (so connecting finds what is around it); the switch behind its
// port 0 answers destination ID FFh at hop 0.
constexpr const char* kFabric = R"(
pe host device=0x0001 vendor=0x006A host features=0x40000008 reg.60=0x00010001
pe sw device=0x0374 vendor=0x0038 ports=8 switch
pe ep device=0x0002 vendor=0x1234
link host:0 sw:0
link sw:3 ep:0
)";

// Each macro adds to the switch's component tag, so a test sees which ran and how often.
constexpr const char* kMacros = R"JS(function add(amount) {
    var tarnwick = new ActiveXObject("Tarnwick.Automation");
    var tag = VBArray(tarnwick.MaintRead(0, 0xFF, 0, 0x6C, 1, 4)).toArray()[0];
    tarnwick.MaintWrite(0, 0xFF, 0, 0x6C, 1, [tag + amount], 4);
}
function AddOne() { add(1); }
function AddTen() { add(0x10); }
function TWES_DidConnect() { add(0x100); }
function TWES_WillDisconnect() { add(0x1000); }
function TWES_DidCompleteDiscovery() {
    new ActiveXObject("Tarnwick.Automation").MaintWrite(0, 0xFF, 0, 0x6C, 1, [0xD15C], 4);
}
function TWES_DidDetectWatchWindowEventTrigger(item, destId, hopCount, offset, regName) {
    if (item != 1 || hopCount != 0 || offset != 0x6C || regName != "Component Tag")
        throw new Error("wrong arguments");
    add(0x10000);
}
)JS";
constexpr const char* kMapMacros = R"JS(function TWES_DidConnect() {
    var tarnwick = new ActiveXObject("Tarnwick.Automation");
    tarnwick.MaintWrite(0, 0xFF, 0, 0x6C, 1, [0xCAFE], 4);
}
)JS";

class MacroFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousEngine = SetScriptEngineFactory({});
        InstallJsScriptEngine();
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error;
        auto fabric = std::make_shared<CSimFabric>();
        ASSERT_TRUE(CFabricParser::Parse(kFabric, *fabric, error)) << error;
        target = std::make_shared<CFabricMaintTarget>(fabric);
        server.Probe().SetTarget(target);
        macros = settings.File("macros.js");
        std::ofstream(macros) << kMacros;
    }
    void TearDown() override
    {
        CAutomationScriptAdapter::Install(nullptr);
        SetScriptEngineFactory(previousEngine);
    }

    void StoreGlobalMacros(bool withEvents)
    {
        CMenuScriptList menus;
        menus.AddItem(
            std::make_unique<CMenuScriptItem>(CMenuScriptItem{"Add &One", "AddOne", macros, "JScript"}));
        menus.AddItem(
            std::make_unique<CMenuScriptItem>(CMenuScriptItem{"Add Ten", "AddTen", macros, "JScript"}));
        menus.SaveToRegistry();
        CEventScriptList events;
        for (const char* method : {"TWES_DidConnect", "TWES_WillDisconnect",
                                   "TWES_DidDetectWatchWindowEventTrigger", "TWES_DidCompleteDiscovery"})
            if (withEvents)
                events.AddItem(
                    std::make_unique<CEventScriptItem>(CEventScriptItem{0, method, macros, "JScript", true}));
        events.SaveToRegistry();
    }

    // The frame, its automation for macros, and the link to the simulated probe.
    std::unique_ptr<CMainFrame> MakeFrame()
    {
        auto frame = std::make_unique<CMainFrame>();
        automationHost = std::make_unique<CFrameAutomationHost>(*frame);
        CAutomationScriptAdapter::Install(automationHost.get());
        AnswerConnectWithProbe(*frame, server);
        return frame;
    }
    void Connect(CMainFrame& frame)
    {
        ASSERT_TRUE(frame.RunCommand(FrameCommand::kConnect));
        ASSERT_TRUE(frame.Logic().IsConnected()) << prompt.LastText();
    }
    // Standard Discovery with enumeration, so the map holds the IDs and tables that reach the switch;
    // returns the switch of the map.
    CPEPrimitive* Discover(CMainFrame& frame)
    {
        const CEnumerationDlgLogic::Runner previous = CEnumerationDlgLogic::SetRunner(
            [](CEnumerationDlgLogic& dialog)
            {
                dialog.Start();
                dialog.OnCheck(CEnumerationDlgLogic::kEnumerate, true);
                return dialog.Ok() == 0;
            });
        prompt.QueueAnswer(IDNO); // no discovery log
        frame.RunCommand(FrameCommand::kStandardDiscovery);
        CEnumerationDlgLogic::SetRunner(previous);
        for (const auto& pe : frame.Logic().Model().ActivePEs)
            if (pe->TypeFlags & CPEPrimitive::kSwitch)
                return pe.get();
        ADD_FAILURE() << "no switch found: " << prompt.LastText();
        return nullptr;
    }
    uint32_t Tag()
    {
        return target->WithFabric([](CSimFabric& f) { return f.PE(kSwitch).Read(kComponentTag, 0); });
    }
    void SetTag(uint32_t value)
    {
        target->WithFabric(
            [&](CSimFabric& f)
            {
                f.PE(kSwitch).Write(kComponentTag, value, 0);
                return 0;
            });
    }
    static QMenu* TopMenu(CMainFrame& frame, const QString& text)
    {
        for (QAction* top : frame.menuBar()->actions())
            if (top->text() == text)
                return top->menu();
        return nullptr;
    }
    // The PE menu of the node of peId, opened as a right click on it does.
    static std::unique_ptr<QMenu> PEMenu(CMainFrame& frame, int32_t peId)
    {
        for (const auto& node : frame.Logic().Model().GetCurrentView()->Active.Nodes)
            if (node->AssociatedPrimitive == peId)
            {
                const IntPoint at = frame.View().Logic().ToWindow(IntPoint{node->X + 2, node->Y + 2});
                std::unique_ptr<QMenu> menu(frame.View().BuildContextMenu(QPoint(at.x, at.y)));
                if (menu)
                    menu->popup(frame.View().mapToGlobal(QPoint(at.x, at.y)));
                return menu;
            }
        return nullptr;
    }
    static QAction* Find(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    static QStringList Texts(QMenu* menu)
    {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }

    TempSettings settings;
    CScriptedPrompt prompt;
    CSimProbeServer server{ProbeSimConfig()};
    std::shared_ptr<CFabricMaintTarget> target;
    std::unique_ptr<CFrameAutomationHost> automationHost;
    ScriptEngineFactory previousEngine;
    std::string macros;
};
} // namespace

TEST_F(MacroFrameTest, ToolsMenuMacrosReadAndWriteTheSwitchThroughTheAutomationObject)
{
    StoreGlobalMacros(false);
    auto frame = MakeFrame();
    QMenu* tools = TopMenu(*frame, QStringLiteral("&Tools"));
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(Texts(tools), (QStringList{"&Manage Scripts...", "-", "Add &One", "Add Ten"}));
    EXPECT_TRUE(Texts(TopMenu(*frame, QStringLiteral("&Help"))).contains("Automation Interface Reference"));
    QCoreApplication::processEvents();
    tools->popup(QPoint(10, 10));
    SaveScreen(*tools, "tools-menu");
    tools->hide();

    Connect(*frame);
    SetTag(0x40);
    const size_t shown = prompt.Messages().size();
    frame->Action(34030)->trigger();
    frame->Action(34031)->trigger();
    EXPECT_EQ(Tag(), 0x51u) << prompt.LastText();
    EXPECT_EQ(prompt.Messages().size(), shown) << prompt.LastText();

    // A macro whose file is gone says so and ends nothing.
    std::filesystem::remove(macros);
    frame->Action(34030)->trigger();
    EXPECT_EQ(prompt.LastText(), "Script file contains errors.  Unable to run script.");
    EXPECT_EQ(Tag(), 0x51u);
    prompt.QueueAnswer(IDNO); // do not save the map
}

TEST_F(MacroFrameTest, EventScriptsRunAtConnectAfterDiscoveryOnAWatchTriggerAndAtDisconnect)
{
    StoreGlobalMacros(true);
    auto frame = MakeFrame();
    SetTag(0);
    Connect(*frame);
    EXPECT_EQ(Tag(), 0x100u) << prompt.LastText();
    CPEPrimitive* sw = Discover(*frame);
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(Tag(), 0xD15Cu) << prompt.LastText();

    // The watch window's trigger hands the item to its handler with the route to the PE.
    SetTag(0);
    auto item = std::make_unique<CWatchItem>();
    item->PEID = sw->GetID();
    item->RegName = "Component Tag";
    item->RegOffset = kComponentTag;
    frame->Logic().Model().WatchList.Add(std::move(item));
    frame->Macros().WatchTriggered(0);
    EXPECT_EQ(Tag(), 0x10000u) << prompt.LastText();

    prompt.QueueAnswer(IDYES); // disconnect
    ASSERT_TRUE(frame->RunCommand(FrameCommand::kConnect));
    EXPECT_EQ(Tag(), 0x11000u) << prompt.LastText();
    prompt.QueueAnswer(IDNO);
}

TEST_F(MacroFrameTest, AMapsEventScriptRunsOnlyAfterThePersonEnabledItForThatMap)
{
    StoreGlobalMacros(false);
    const std::string mapMacros = settings.File("from-elsewhere.js");
    std::ofstream(mapMacros) << kMapMacros;
    const std::string mapPath = settings.File("shared.twm");
    {
        CNetworkModel shared;
        shared.Reset();
        shared.EventScripts.AddItem(std::make_unique<CEventScriptItem>(
            CEventScriptItem{0, "TWES_DidConnect", mapMacros, "JScript", true}));
        ASSERT_TRUE(shared.SaveAs(mapPath));
    }
    auto frame = MakeFrame();
    ASSERT_TRUE(frame->Logic().OpenMap(mapPath));
    SetTag(7);
    Connect(*frame);
    EXPECT_EQ(Tag(), 7u) << "opening a map ran its script";

    // Manage Scripts, Map-Specific: Enable asks about the script file; Yes, then OK.
    frame->Macros().SetSetupRunner(
        [&](CScriptSetupDlg& dialog)
        {
            dialog.MapSpecific()->setChecked(true);
            EXPECT_EQ(dialog.windowTitle(), "Manage Scripts - Map-Specific Macros");
            dialog.EventMacros()->setCurrentItem(dialog.EventMacros()->topLevelItem(0));
            prompt.QueueAnswer(IDYES);
            dialog.Button(2152)->click();
            EXPECT_NE(prompt.LastText().find(mapMacros), std::string::npos) << prompt.LastText();
            EXPECT_EQ(dialog.EventMacros()->topLevelItem(0)->text(0), "Enabled");
            dialog.accept();
            return true;
        });
    ASSERT_TRUE(frame->RunCommand(FrameCommand::kManageScripts));
    EXPECT_TRUE(frame->Logic().Model().EventScripts.ElementAt(0)->Enabled);
    prompt.QueueAnswer(IDYES); // disconnect
    ASSERT_TRUE(frame->RunCommand(FrameCommand::kConnect));
    Connect(*frame);
    EXPECT_EQ(Tag(), 0xCAFEu) << prompt.LastText();
    prompt.QueueAnswer(IDNO);
}

TEST_F(MacroFrameTest, TheSimpleScriptWindowRunsOnAPEAndARecordingRunsBackThroughIt)
{
    auto frame = MakeFrame();
    Connect(*frame);
    CPEPrimitive* found = Discover(*frame);
    ASSERT_NE(found, nullptr);
    CPEPrimitive& sw = *found;
    SetTag(0x22);

    std::unique_ptr<QMenu> popup = PEMenu(*frame, sw.GetID());
    ASSERT_NE(popup, nullptr);
    QAction* runScript = Find(popup.get(), QStringLiteral("Run Script..."));
    ASSERT_NE(runScript, nullptr) << Texts(popup.get()).join(",").toStdString();
    EXPECT_TRUE(runScript->isEnabled());
    runScript->trigger();
    popup->hide();
    CScriptRunDlg* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* run = qobject_cast<CScriptRunDlg*>(widget))
            window = run;
    ASSERT_NE(window, nullptr);
    window->ScriptBox()->setPlainText(QStringLiteral("// tag\nr 6C\nW 0x6E 1234\nw 6C -1\nR 0\n"));
    window->Commands().Execute(CScriptRunDlg::kGo);
    EXPECT_EQ(window->OutputBox()->toPlainText(),
              QStringLiteral("// tag\n"
                             "r 6C\n"
                             "        /*0x0000006C 0x00000022*/\n"
                             "W 0x6E 1234\n"
                             ">>>>>>>>Warning: Address not 32-bit aligned.  Used 6C instead.\n"
                             "w 6C -1\n"
                             "        /*read back: 0x0000006C 0xFFFFFFFF*/\n"
                             "R 0\n"
                             ">>>>>>>>Warning: Unrecognized command ignored\n"
                             "\n"
                             "\n"
                             "Script completed with 0 errors and 2 warnings.\n"))
        << window->OutputBox()->toPlainText().toStdString();
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Script - Untitled* - Target Node %1").arg(sw.GetID() + 1));
    SaveScreen(*window, "script-run");

    // The register editor's recording opens a script window on the PE, and running it puts the values
    // back after they were changed.
    CRegisterEditor& editor = frame->RegisterTools().RegisterWindow().Editor();
    editor.Recorder().Start();
    editor.Recorder().RecordWrite(PEAddress{0xFF, 0}, kComponentTag, 0x5A5A);
    SetTag(0);
    const size_t windows = QApplication::topLevelWidgets().size();
    ASSERT_TRUE(frame->RegisterTools().RegisterWindow().Commands().Execute(CRegisterDlg::kStopRecorder));
    CScriptRunDlg* replay = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* run = qobject_cast<CScriptRunDlg*>(widget); run && run != window)
            replay = run;
    ASSERT_NE(replay, nullptr) << windows;
    EXPECT_TRUE(replay->ScriptBox()->toPlainText().contains(QStringLiteral("w 6C 5A5A")));
    EXPECT_EQ(replay->Logic().Target(), &sw);
    replay->Commands().Execute(CScriptRunDlg::kGo);
    EXPECT_EQ(Tag(), 0x5A5Au) << replay->OutputBox()->toPlainText().toStdString();
    prompt.QueueAnswer(IDNO);
    prompt.QueueAnswer(IDNO);
    prompt.QueueAnswer(IDNO);
}

TEST_F(MacroFrameTest, HelpOpensTheAutomationReferenceFromTheApplicationFolder)
{
    CRecordingDesktopOpener opener;
    auto frame = MakeFrame();
    WriteRegString("Directories", "AppDir", "", HIVE_MACHINE);
    ASSERT_TRUE(frame->RunCommand(FrameCommand::kAutomationReference));
    EXPECT_EQ(prompt.LastText(), "Application directory not found.");
    const std::string folder = settings.File("app");
    std::filesystem::create_directory(folder);
    const std::string page = folder + "/Tarnwick Automation Interface.html";
    std::ofstream(page) << AutomationReference::Html();
    WriteRegString("Directories", "AppDir", folder, HIVE_MACHINE);
    ASSERT_TRUE(frame->RunCommand(FrameCommand::kAutomationReference));
    EXPECT_EQ(opener.opened, std::vector<std::string>{page});
}
