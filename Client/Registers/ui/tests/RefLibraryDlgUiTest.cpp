#include "RefLibraryDlg.h"
#include "ScreenShot.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

TEST(RefLibraryDlgUi, AddIsEnabledOnlyForAValidEntry)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-reflib-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    setenv("TARNWICK_CONFIG_HOME", pattern.c_str(), 1);
    ResetSettingsStore();
    CScriptedPrompt prompt;
    const std::string manual = pattern + "/cps1848.pdf";
    std::ofstream(manual) << "%PDF";
    WriteRegDword("DocList", "NumDocs", 1, HIVE_USER);
    WriteRegString("DocList", "Doc0", "0374 0038 /manuals/cps1848-user-manual.pdf", HIVE_USER);
    {
        CRefLibraryDlgLogic logic;
        CRefLibraryDlg dialog(logic, nullptr);
        ASSERT_EQ(dialog.List()->topLevelItemCount(), 1);
        EXPECT_EQ(dialog.List()->topLevelItem(0)->text(0), "0374h");
        EXPECT_FALSE(dialog.AddButton()->isEnabled());
        dialog.Field(0)->setText("0568h");
        dialog.Field(1)->setText("000Dh");
        dialog.Field(2)->setText(QString::fromStdString(manual));
        emit dialog.Field(2)->textEdited(dialog.Field(2)->text());
        EXPECT_TRUE(dialog.AddButton()->isEnabled());
        dialog.AddButton()->click();
        EXPECT_EQ(dialog.List()->topLevelItemCount(), 2);
        SaveScreen(dialog, "reference-library");
        dialog.accept();
    }
    EXPECT_EQ(ReadRegDword("DocList", "NumDocs", 0, HIVE_USER), 2u);
    unsetenv("TARNWICK_CONFIG_HOME");
    ResetSettingsStore();
    std::filesystem::remove_all(pattern);
}
