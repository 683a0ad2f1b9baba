// The macro manager, the script lists and the Manage Scripts logic over a fake script language: which
// handler an event runs, what the Tools menu gets, what is stored in the settings and the messages.
#include "MacroManager.h"
#include "AutomationReference.h"
#include "EventScriptList.h"
#include "FakeScriptEngine.h"
#include "MenuScriptList.h"
#include "NetworkModel.h"
#include "ScriptHost.h"
#include "ScriptSetupDlgLogic.h"
#include "ScriptedFileChooser.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "TemporarySettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
class MacroManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMacroManager& m = CMacroManager::GetInstance();
        m.SetMenuScriptList(&globalMenus, false);
        m.SetMenuScriptList(&mapMenus, true);
        m.SetEventScriptList(&globalEvents, false);
        m.SetEventScriptList(&mapEvents, true);
    }
    void TearDown() override
    {
        CMacroManager& m = CMacroManager::GetInstance();
        m.SetMenuScriptList(nullptr, false);
        m.SetMenuScriptList(nullptr, true);
        m.SetEventScriptList(nullptr, false);
        m.SetEventScriptList(nullptr, true);
    }
    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = (settings.Folder() / name).string();
        std::ofstream(path) << text;
        return path;
    }
    static void AddEvent(CEventScriptList& list, const std::string& method, const std::string& file,
                         bool enabled)
    {
        auto item = std::make_unique<CEventScriptItem>();
        item->MethodName = method;
        item->ScriptFile = file;
        item->Language = "JScript";
        item->Enabled = enabled;
        ASSERT_TRUE(list.AddItem(std::move(item)));
    }
    static void AddMenu(CMenuScriptList& list, const std::string& label, const std::string& method,
                        const std::string& file)
    {
        ASSERT_TRUE(
            list.AddItem(std::make_unique<CMenuScriptItem>(CMenuScriptItem{label, method, file, "JScript"})));
    }

    CTemporarySettings settings;
    CScriptedPrompt prompt;
    CFakeScriptEngine::Installed engine;
    CMenuScriptList globalMenus, mapMenus;
    CEventScriptList globalEvents, mapEvents;
};
} // namespace

TEST_F(MacroManagerTest, AMapsEnabledHandlerWinsAndADisabledOneLetsTheGlobalOneRun)
{
    const std::string global = File("global.js", "proc TWES_DidConnect proc TWES_WillDisconnect");
    const std::string map = File("map.js", "proc TWES_DidConnect");
    AddEvent(globalEvents, "TWES_DidConnect", global, true);
    AddEvent(mapEvents, "TWES_DidConnect", map, false);
    CMacroManager& m = CMacroManager::GetInstance();
    EXPECT_TRUE(m.FireEvent(1));
    mapEvents.ElementAt(0)->Enabled = true;
    EXPECT_TRUE(m.FireEvent(1));
    globalEvents.ElementAt(0)->Enabled = false;
    mapEvents.ElementAt(0)->Enabled = false;
    EXPECT_FALSE(m.FireEvent(1)) << "no enabled handler";
    EXPECT_FALSE(m.FireEvent(5)) << "nothing bound";
    EXPECT_EQ(CFakeScriptEngine::Runs(),
              (std::vector<std::string>{global + ":TWES_DidConnect(0)", map + ":TWES_DidConnect(0)"}));
    EXPECT_TRUE(prompt.Messages().empty());
}

TEST_F(MacroManagerTest, FailuresAreShownAndEndNothing)
{
    AddMenu(globalMenus, "Gone", "Main", (settings.Folder() / "deleted.js").string());
    AddMenu(globalMenus, "Broken", "Main", File("broken.js", "proc Main syntax"));
    AddMenu(globalMenus, "Throws", "Main", File("throws.js", "fails Main"));
    AddMenu(globalMenus, "Basic", "Main", File("basic.vbs", "proc Main"));
    globalMenus.ElementAt(3)->Language = "VBScript";
    CMacroManager& m = CMacroManager::GetInstance();
    m.AssignToolsCommands();
    for (int32_t id = 34030; id <= 34033; ++id)
        EXPECT_FALSE(m.RunCommand(id));
    ASSERT_EQ(prompt.Messages().size(), 4u);
    for (size_t i : {0u, 1u, 3u})
        EXPECT_EQ(prompt.Messages()[i].text, "Script file contains errors.  Unable to run script.");
    EXPECT_EQ(prompt.Messages()[2].text, "Error:\tMain failed\nCol:\t0\nLine:\t7");
    EXPECT_FALSE(m.IsRunning());
}

TEST_F(MacroManagerTest, ToolsCommandsGoToTwentyMacrosGlobalOnesFirst)
{
    const std::string file = File("m.js", "proc Main");
    for (int i = 0; i < 15; ++i)
        AddMenu(globalMenus, "G" + std::to_string(i), "Main", file);
    for (int i = 0; i < 10; ++i)
        AddMenu(mapMenus, "M" + std::to_string(i), "Main", file);
    mapMenus.ElementAt(9)->CommandID = 34049; // left from an earlier menu
    CMacroManager& m = CMacroManager::GetInstance();
    const auto commands = m.AssignToolsCommands();
    ASSERT_EQ(commands.size(), 20u);
    EXPECT_EQ(commands.front(), (std::pair<int32_t, std::string>{34030, "G0"}));
    EXPECT_EQ(commands[15], (std::pair<int32_t, std::string>{34045, "M0"}));
    EXPECT_EQ(commands.back(), (std::pair<int32_t, std::string>{34049, "M4"}));
    EXPECT_EQ(mapMenus.ElementAt(9)->CommandID, 0);
    EXPECT_TRUE(m.RunCommand(34046));
    EXPECT_FALSE(m.RunCommand(34050));
    EXPECT_EQ(CFakeScriptEngine::Runs(), std::vector<std::string>{file + ":Main(0)"});
}

TEST_F(MacroManagerTest, TheWatchTriggerHandlerGetsSeventeenTypedValues)
{
    AddEvent(globalEvents, "TWES_DidDetectWatchWindowEventTrigger",
             File("w.js", "proc TWES_DidDetectWatchWindowEventTrigger"), true);
    WatchTriggerValues values;
    values.regName = "Port 1 Control CSR";
    values.fieldName = "PORT_DIS";
    EXPECT_TRUE(CMacroManager::GetInstance().FireWatchTriggerEvent(values));
    const std::vector<ScriptValue> packed = CMacroManager::PackWatchTrigger(values);
    ASSERT_EQ(packed.size(), 17u);
    // INT, UI4, UI1, UI4, BSTR, BSTR, INT x 6, UI4 x 5.
    const std::vector<size_t> types = {2, 3, 4, 3, 6, 6, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3};
    for (size_t i = 0; i < packed.size(); ++i)
        EXPECT_EQ(packed[i].index(), types[i]) << "argument " << i;
    EXPECT_EQ(std::get<std::string>(packed[4]), "Port 1 Control CSR");
}

TEST(ScriptLists, AppendRulesAndDeepCopies)
{
    CEventScriptList events;
    EXPECT_FALSE(events.AddItem(
        std::make_unique<CEventScriptItem>(CEventScriptItem{0, "OnConnect", "a.js", "JScript", true})))
        << "not an event's name";
    ASSERT_TRUE(events.AddItem(std::make_unique<CEventScriptItem>(
        CEventScriptItem{0, "TWES_WillDisconnect", "a.js", "JScript", true})));
    EXPECT_EQ(events.ElementAt(0)->EventID, 5);
    EXPECT_FALSE(events.AddItem(std::make_unique<CEventScriptItem>(
        CEventScriptItem{0, "TWES_WillDisconnect", "b.js", "JScript", true})));
    EXPECT_EQ(events.FindByEventId(5), 0);
    EXPECT_EQ(events.FindByMethodName("TWES_DidConnect"), -1);

    CMenuScriptList menus;
    ASSERT_TRUE(menus.AddItem(
        std::make_unique<CMenuScriptItem>(CMenuScriptItem{"Reset", "Main", "a.js", "JScript"})));
    EXPECT_FALSE(menus.AddItem(
        std::make_unique<CMenuScriptItem>(CMenuScriptItem{"Reset", "Other", "b.js", "JScript"})));
    EXPECT_EQ(menus.Find("Reset", "Main", "a.js"), 0);
    EXPECT_EQ(menus.Find("Reset", "Main", "b.js"), -1);
    CMenuScriptList copy;
    copy.CopyFrom(menus);
    copy.ElementAt(0)->MenuItemName = "Changed";
    EXPECT_EQ(menus.ElementAt(0)->MenuItemName, "Reset");
    menus.CopyFrom(menus);
    EXPECT_EQ(menus.GetCount(), 1);
}

TEST(ScriptLists, ReadAndWriteTheSettingsLayout)
{
    CTemporarySettings settings;
    // Written by hand as the settings of an earlier version hold them.
    WriteRegDword("EventScripts", "EventScriptCount", 1, HIVE_USER);
    WriteRegDword("EventScripts", "EventID0", 3, HIVE_USER);
    WriteRegString("EventScripts", "MethodName0", "TWES_DidCompleteDiscovery", HIVE_USER);
    WriteRegString("EventScripts", "ScriptFile0", "/home/u/d.vbs", HIVE_USER);
    WriteRegString("EventScripts", "Language0", "VBScript", HIVE_USER);
    WriteRegDword("EventScripts", "Enabled0", 1, HIVE_USER);
    CEventScriptList events;
    events.LoadFromRegistry();
    ASSERT_EQ(events.GetCount(), 1);
    EXPECT_EQ(*events.ElementAt(0),
              (CEventScriptItem{3, "TWES_DidCompleteDiscovery", "/home/u/d.vbs", "VBScript", true}));

    CMenuScriptList menus;
    menus.AddItem(
        std::make_unique<CMenuScriptItem>(CMenuScriptItem{"Count -[x]", "Main", "/s/a-[1].js", "JScript"}));
    menus.SaveToRegistry();
    EXPECT_EQ(ReadRegDword("MenuScripts", "MenuScriptCount", 0, HIVE_USER), 1u);
    std::string text;
    ReadRegString("MenuScripts", "ScriptFile0", "", text, HIVE_USER);
    EXPECT_EQ(text, "/s/a-[1].js");
    ReadRegString("MenuScripts", "MenuItemName0", "", text, HIVE_USER);
    EXPECT_EQ(text, "Count -[x]");
}

TEST(ScriptHost, ErrorTextsAndLanguages)
{
    CFakeScriptEngine::Installed engine;
    CScriptHost host;
    EXPECT_FALSE(host.AddCode("syntax"));
    EXPECT_EQ(host.GetErrorText(0), "Error:\tExpected ';'");
    EXPECT_EQ(host.GetErrorText(0xFFFF), "Error:\tExpected ';'\nCol:\t0\nLine:\t3");
    EXPECT_EQ(host.GetErrorLine(), 3);
    host.SetLanguage("JScript");
    ASSERT_TRUE(host.AddCode("fails " + std::string(400, 'x')));
    EXPECT_FALSE(host.Run(std::string(400, 'x')));
    EXPECT_EQ(host.GetErrorText(0xFFFF).size(), CScriptHost::kMaxErrorText);
    EXPECT_FALSE(host.Run("")) << "no procedure named";
    host.SetLanguage("VBScript");
    EXPECT_TRUE(host.IsEmpty());
    EXPECT_FALSE(host.AddCode("Sub Main\nEnd Sub"));
    EXPECT_NE(host.GetErrorText(0).find("VBScript is not supported"), std::string::npos);
    EXPECT_EQ(CScriptHost::LanguageOfFile("/a/b.VBS"), "VBScript");
    EXPECT_EQ(CScriptHost::LanguageOfFile("b.js"), "JScript");
    EXPECT_EQ(CScriptHost::LanguageOfFile("b.txt"), "");
}

TEST_F(MacroManagerTest, ManageScriptsListsFilesSplitsProceduresAndStoresWhatOKSays)
{
    const std::string good = File("tools-[1].js", "proc Reset proc TWES_DidConnect proc Count");
    const std::string bad = File("bad.js", "syntax");
    AddMenu(globalMenus, "Old", "Main", good);
    CScriptedFileChooser chooser;
    CScriptSetupDlgLogic logic;
    logic.SetScriptLists(&globalMenus, &globalEvents, &mapMenus, &mapEvents);
    EXPECT_EQ(logic.Title(), "Manage Scripts - Global Macros");
    chooser.QueuePath((settings.Folder() / "notes.txt").string());
    EXPECT_FALSE(logic.LoadScriptFile());
    EXPECT_EQ(prompt.Messages().back().text, "Invalid script file type.  Must be '.vbs' or '.js'.");
    chooser.QueuePath(bad);
    ASSERT_TRUE(logic.LoadScriptFile());
    EXPECT_EQ(prompt.Messages().back().text, "Error:\tExpected ';'\nCol:\t0\nLine:\t3");
    EXPECT_TRUE(logic.MenuProcedures().empty());
    chooser.QueuePath(good);
    ASSERT_TRUE(logic.LoadScriptFile());
    EXPECT_EQ(logic.ScriptFileTexts(),
              (std::vector<std::string>{bad + "-[Contains errors. Not loaded.]", good}));
    EXPECT_EQ(logic.MenuProcedures(), (std::vector<std::string>{"Reset", "Count"}));
    EXPECT_EQ(logic.EventProcedures(), std::vector<std::string>{"TWES_DidConnect"});

    prompt.QueueAnswer(IDNO);
    logic.AddMenuMacro("Old", 1);
    logic.AddEventMacro(0);
    EXPECT_EQ(prompt.Messages().back().text, "Do you want to replace the existing entry with this one?");
    EXPECT_EQ(logic.MenuRows()[0].columns[1], "Main") << "No keeps the old entry";
    prompt.QueueAnswer(IDYES);
    logic.AddMenuMacro("Old", 1);
    EXPECT_EQ(logic.MenuRows()[0].columns[1], "Count");
    ASSERT_EQ(logic.EventRows().size(), 1u);
    EXPECT_EQ(logic.EventRows()[0].columns[0], "Disabled");
    EXPECT_EQ(logic.EventRows()[0].columns[1], "TWES_DidConnect");
    EXPECT_EQ(logic.EnableButtonText(0), "Enable");
    logic.ToggleEventMacro(0);
    EXPECT_EQ(logic.EnableButtonText(0), "Disable");

    // A map's handler is enabled only after the question that names its file.
    logic.SetMapSpecific(true);
    EXPECT_EQ(logic.Title(), "Manage Scripts - Map-Specific Macros");
    logic.AddEventMacro(0);
    const size_t asked = prompt.Messages().size();
    prompt.QueueAnswer(IDNO);
    logic.ToggleEventMacro(0);
    ASSERT_EQ(prompt.Messages().size(), asked + 1);
    EXPECT_NE(prompt.Messages().back().text.find(good), std::string::npos);
    EXPECT_EQ(logic.EventRows()[0].columns[0], "Disabled");
    prompt.QueueAnswer(IDYES);
    logic.ToggleEventMacro(0);
    EXPECT_EQ(logic.EventRows()[0].columns[0], "Enabled");

    EXPECT_EQ(globalMenus.ElementAt(0)->MethodName, "Main") << "the dialog works on copies";
    logic.Accept();
    EXPECT_EQ(globalMenus.ElementAt(0)->MethodName, "Count");
    EXPECT_TRUE(globalEvents.ElementAt(0)->Enabled);
    EXPECT_TRUE(mapEvents.ElementAt(0)->Enabled);
    EXPECT_EQ(ReadRegDword("MenuScripts", "ScriptFileCount", 0, HIVE_USER), 2u);
    std::string stored;
    ReadRegString("MenuScripts", "ScriptFileName1", "", stored, HIVE_USER);
    EXPECT_EQ(stored, good) << "a name holding \"-[\" is kept whole";

    CScriptSetupDlgLogic again;
    again.RestoreScriptFiles();
    EXPECT_EQ(again.ScriptFileTexts(),
              (std::vector<std::string>{bad + "-[Contains errors. Not loaded.]", good}));
}

TEST(AutomationReference, ListsEveryMethodWithItsInputs)
{
    const std::string html = AutomationReference::Html();
    EXPECT_NE(html.find("<tr><td>1</td><td>GetLastErrorString</td><td>none</td><td>text</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<td>MaintWrite</td><td>uchLocalPort (byte), ulDestID (unsigned 32-bit), "),
              std::string::npos);
    EXPECT_NE(html.find("<tr><td>74</td><td>GetNodeList</td>"), std::string::npos);
}

TEST_F(MacroManagerTest, AMapsMalformedScriptItemEndsItsListWithAMessage)
{
    const std::string path = (settings.Folder() / "scripts.twm").string();
    {
        CNetworkModel map;
        map.Reset();
        AddEvent(map.EventScripts, "TWES_DidConnect", "/s/a.js", true);
        AddEvent(map.EventScripts, "TWES_WillDisconnect", "/s/b.js", true);
        AddEvent(map.EventScripts, "TWES_DidCompleteDiscovery", "/s/c.js", true);
        ASSERT_TRUE(map.SaveAs(path));
    }
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::string xml = text.str();
    const std::string broken = "<MethodName>TWES_WillDisconnect</MethodName>";
    ASSERT_NE(xml.find(broken), std::string::npos);
    xml.erase(xml.find(broken), broken.size());
    std::ofstream(path) << xml;
    CNetworkModel read;
    ASSERT_TRUE(read.OpenFile(path));
    EXPECT_EQ(prompt.LastText(), "Bad EventScriptItem");
    ASSERT_EQ(read.EventScripts.GetCount(), 1);
    EXPECT_EQ(read.EventScripts.ElementAt(0)->ScriptFile, "/s/a.js");
    EXPECT_FALSE(read.EventScripts.ElementAt(0)->Enabled) << "a map's handler waits for the person";
}
