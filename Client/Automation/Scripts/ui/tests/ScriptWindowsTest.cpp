// Manage Scripts and the script editor driven through their widgets, with real script files on the
// JavaScript engine; their screenshots.
#include "JsScriptEngine.h"
#include "ScreenShot.h"
#include "ScriptEditorDlg.h"
#include "ScriptSetupDlg.h"
#include "ScriptedFileChooser.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
class ScriptWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = SetScriptEngineFactory({});
        InstallJsScriptEngine();
    }
    void TearDown() override { SetScriptEngineFactory(previous); }
    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = settings.File(name);
        std::ofstream(path) << text;
        return path;
    }

    TempSettings settings;
    CScriptedPrompt prompt;
    CScriptedFileChooser chooser;
    ScriptEngineFactory previous;
};

QStringList Row(QTreeWidget* list, int row)
{
    QStringList texts;
    for (int column = 0; column < 3; ++column)
        texts << list->topLevelItem(row)->text(column);
    return texts;
}
} // namespace

TEST_F(ScriptWindowsTest, ManageScriptsBindsProceduresToTheToolsMenuAndToEvents)
{
    const std::string tools =
        File("lab-tools.js", "function ResetPorts() {}\nfunction TWES_DidConnect() {}\n"
                             "function DumpRoutes() {}\nfunction TWES_WillDisconnect() {}\n");
    const std::string broken = File("broken.js", "function Main( {\n");
    CMenuScriptList globalMenus, mapMenus;
    CEventScriptList globalEvents, mapEvents;
    CScriptSetupDlg dialog;
    dialog.SetScriptLists(&globalMenus, &globalEvents, &mapMenus, &mapEvents);
    EXPECT_EQ(dialog.windowTitle(), "Manage Scripts - Global Macros");

    chooser.QueuePath(broken);
    dialog.Button(2142)->click();
    EXPECT_EQ(prompt.LastText().rfind("Error:\t", 0), 0u) << prompt.LastText();
    chooser.QueuePath(tools);
    dialog.Button(2142)->click();
    ASSERT_EQ(dialog.ScriptFiles()->count(), 2);
    EXPECT_EQ(dialog.ScriptFiles()->item(0)->text().toStdString(),
              broken + "-[Contains errors. Not loaded.]");
    EXPECT_EQ(dialog.ScriptFiles()->currentRow(), 1);
    ASSERT_EQ(dialog.MenuProcedures()->count(), 2);
    EXPECT_EQ(dialog.MenuProcedures()->itemText(0), "ResetPorts");
    EXPECT_EQ(dialog.EventProcedures()->itemText(1), "TWES_WillDisconnect");

    dialog.LabelEdit()->setText(QStringLiteral("Reset Ports"));
    dialog.Button(2143)->click();
    dialog.LabelEdit()->setText(QStringLiteral("Dump Routes"));
    dialog.MenuProcedures()->setCurrentIndex(1);
    dialog.Button(2143)->click();
    EXPECT_TRUE(dialog.LabelEdit()->text().isEmpty());
    ASSERT_EQ(dialog.MenuMacros()->topLevelItemCount(), 2);
    EXPECT_EQ(Row(dialog.MenuMacros(), 1),
              (QStringList{"Dump Routes", "DumpRoutes", QString::fromStdString(tools)}));
    dialog.Button(2147)->click();
    dialog.EventMacros()->setCurrentItem(dialog.EventMacros()->topLevelItem(0));
    EXPECT_EQ(dialog.Button(2152)->text(), "Enable");
    dialog.Button(2152)->click();
    EXPECT_EQ(Row(dialog.EventMacros(), 0),
              (QStringList{"Enabled", "TWES_DidConnect", QString::fromStdString(tools)}));
    EXPECT_EQ(dialog.Button(2152)->text(), "Disable");
    SaveScreen(dialog, "script-setup");

    dialog.accept();
    ASSERT_EQ(globalMenus.GetCount(), 2);
    EXPECT_EQ(globalMenus.ElementAt(0)->MenuItemName, "Reset Ports");
    ASSERT_EQ(globalEvents.GetCount(), 1);
    EXPECT_TRUE(globalEvents.ElementAt(0)->Enabled);
    EXPECT_EQ(mapMenus.GetCount(), 0);
}

TEST_F(ScriptWindowsTest, TheEditorChecksTheTextAndPutsTheCursorOnTheLineInError)
{
    const std::string path = File("macro.js", "function Main() {\n  return 1;\n}\n");
    CScriptEditorDlg editor(path, "JScript");
    EXPECT_EQ(editor.windowTitle(), "Script Editor");
    EXPECT_EQ(editor.TextBox()->toPlainText(), "function Main() {\n  return 1;\n}\n");
    editor.TextBox()->setPlainText(QStringLiteral("function Main() {\n  return 1;\n\n  var = 3;\n}\n"));
    editor.findChild<QPushButton*>(QStringLiteral("checkForErrors"))->click();
    EXPECT_EQ(editor.TextBox()->textCursor().blockNumber(), 3);
    EXPECT_TRUE(prompt.LastText().ends_with("\nLine:\t4")) << prompt.LastText();
    SaveScreen(editor, "script-editor");

    editor.TextBox()->setPlainText(QStringLiteral("function Main() { return 2; }\n"));
    const size_t shown = prompt.Messages().size();
    editor.CheckForErrors();
    EXPECT_EQ(prompt.Messages().size(), shown) << "no error, no message";
    editor.SaveAndClose();
    std::stringstream saved;
    saved << std::ifstream(path).rdbuf();
    EXPECT_EQ(saved.str(), "function Main() { return 2; }\n");
    EXPECT_EQ(editor.result(), QDialog::Accepted);

    CScriptEditorDlg missing(settings.File("gone.js"), "JScript");
    EXPECT_EQ(prompt.LastText().rfind("Unable to open file '" + settings.File("gone.js") + "'\n\n", 0), 0u)
        << prompt.LastText();
}
