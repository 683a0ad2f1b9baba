// JScript macros on the JavaScript engine, from real script files: procedures in source order, the
// automation object through ActiveXObject, errors with their lines, and a macro that never ends stopped
// from its window.
#include "JsScriptEngine.h"
#include "AutomationScriptAdapter.h"
#include "FakeAutomationHost.h"
#include "ScreenShot.h"
#include "ScriptHost.h"
#include "ScriptStopDlg.h"
#include "TemporarySettings.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

namespace
{
class JsScriptEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = SetScriptEngineFactory({});
        InstallJsScriptEngine();
        CAutomationScriptAdapter::Install(&host);
    }
    void TearDown() override
    {
        CAutomationScriptAdapter::Install(nullptr);
        SetScriptEngineFactory(previous);
    }
    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = (settings.Folder() / name).string();
        std::ofstream(path) << text;
        return path;
    }

    CTemporarySettings settings;
    FakeAutomationHost host;
    ScriptEngineFactory previous;
};

constexpr const char* kMacros = R"JS(// Macros of the kind the system's users wrote.
function Zeta() { return 1; }
var helper = 3;
function TWES_DidConnect() {
    var tarnwick = new ActiveXObject("Tarnwick.Automation");
    tarnwick.SetMaintReadPriority(2);
    return tarnwick.GetMaintReadPriority();
}
function Alpha(a, b) { return a + b; }
function CountNodes() {
    var nodes = VBArray(CreateObject("Tarnwick.Automation").GetNodeList()).toArray();
    return nodes.length * 100 + (nodes[1] >> 16);
}
function OtherServer() { return new ActiveXObject("Excel.Application"); }
function BadPriority() {
    try {
        new ActiveXObject("Tarnwick.Automation").SetMaintReadPriority(7);
    } catch (e) {
        return e.number + ": " + e.description;
    }
    return "no error";
}
)JS";
} // namespace

TEST_F(JsScriptEngineTest, MacrosListTheirProceduresInFileOrderAndReachTheAutomationObject)
{
    host.AddPE(CPEPrimitive::kSwitch);
    host.AddPE(CPEPrimitive::kProcessor);
    CScriptHost script;
    ASSERT_TRUE(script.LoadFile(File("macros.js", kMacros))) << script.GetErrorText(0xFFFF);
    EXPECT_EQ(script.GetProcedures(), (std::vector<std::string>{"Zeta", "TWES_DidConnect", "Alpha",
                                                                "CountNodes", "OtherServer", "BadPriority"}));
    ScriptValue result;
    ASSERT_TRUE(script.Run("TWES_DidConnect", {}, &result)) << script.GetErrorText(0xFFFF);
    EXPECT_EQ(std::get<double>(result), 2.0);
    ASSERT_TRUE(script.Run("Alpha", {int32_t(40), uint8_t(2)}, &result));
    EXPECT_EQ(std::get<double>(result), 42.0);
    ASSERT_TRUE(script.Run("CountNodes", {}, &result)) << script.GetErrorText(0xFFFF);
    EXPECT_EQ(std::get<double>(result), 201.0);
    ASSERT_TRUE(script.Run("BadPriority", {}, &result));
    EXPECT_EQ(std::get<std::string>(result),
              "39: In invalid parameter was specified, Invalid priority.  Must be 0, 1, or 2.");
    EXPECT_FALSE(script.Run("OtherServer"));
    EXPECT_EQ(script.GetErrorText(0), "Error:\tAutomation server can't create object: Excel.Application");
}

TEST_F(JsScriptEngineTest, SyntaxAndRuntimeErrorsNameTheirLines)
{
    CScriptHost broken;
    EXPECT_FALSE(broken.LoadFile(File("broken.js", "function Main() {\n  var x = ;\n}\n")));
    EXPECT_EQ(broken.GetErrorLine(), 2);
    EXPECT_TRUE(broken.GetErrorText(0xFFFF).ends_with("\nLine:\t2")) << broken.GetErrorText(0xFFFF);
    EXPECT_TRUE(broken.GetProcedures().empty());

    CScriptHost throwing;
    ASSERT_TRUE(throwing.LoadFile(File(
        "throws.js", "function Main() {\n\n  undefinedThing();\n}\nfunction Text() { throw 'plain'; }\n")));
    EXPECT_FALSE(throwing.Run("Main"));
    EXPECT_EQ(throwing.GetErrorLine(), 3);
    EXPECT_NE(throwing.GetErrorText(0).find("undefinedThing"), std::string::npos);
    EXPECT_FALSE(throwing.Run("Text"));
    EXPECT_EQ(throwing.GetErrorText(0), "Error:\tplain");
    EXPECT_FALSE(throwing.Run("Missing"));

    CScriptHost basic;
    basic.SetLanguage("VBScript");
    EXPECT_FALSE(basic.LoadFile(File("old.vbs", "Sub Main\nEnd Sub\n")));
    EXPECT_NE(basic.GetErrorText(0).find("VBScript is not supported"), std::string::npos);
}

TEST_F(JsScriptEngineTest, AMacroThatNeverEndsIsStoppedFromItsWindow)
{
    CScriptHost script;
    ASSERT_TRUE(script.LoadFile(
        File("loop.js", "function Spin() { for (;;) {} }\nfunction Quick() { return 5; }\n")));
    bool clicked = false;
    // The window shows once the macro has run for a moment; the person presses Stop.
    std::function<void()> pressStop = [&]
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* stop = qobject_cast<CScriptStopDlg*>(widget); stop && stop->isVisible())
            {
                SaveScreen(*stop, "macro-running");
                stop->StopButton()->click();
                clicked = true;
                return;
            }
        QTimer::singleShot(50, pressStop);
    };
    QTimer::singleShot(CJsScriptEngine::kStopWindowDelayMs, pressStop);
    EXPECT_FALSE(script.Run("Spin"));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(script.GetErrorText(0), "Error:\tThe macro was stopped.");
    EXPECT_EQ(CJsScriptEngine::Running(), nullptr);
    // The same host runs on afterwards.
    ScriptValue result;
    ASSERT_TRUE(script.Run("Quick", {}, &result));
    EXPECT_EQ(std::get<double>(result), 5.0);
}
