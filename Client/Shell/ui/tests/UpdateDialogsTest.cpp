#include "UpdateInfoDlg.h"
#include "UpdateReminderDlg.h"
#include "UpdateSettingsDlg.h"

#include "FrameCommands.h"
#include "InternetSession.h"
#include "MainFrame.h"
#include "ProcessRunner.h"
#include "ScreenShot.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "TemporarySettings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
class UpdateDialogs : public testing::Test
{
protected:
    CTemporarySettings m_settings;
    CScriptedPrompt m_prompt;
};

TEST_F(UpdateDialogs, TheDayCountIsEditableOnlyWhileTheTimedCheckIsOn)
{
    WriteRegDword("SystemSettings", "UpdateInterval", 7, HIVE_USER);
    CUpdateSettingsDlgLogic logic;
    CUpdateSettingsDlg dialog(logic);
    dialog.show();
    EXPECT_EQ(dialog.DaysEdit()->text(), QStringLiteral("7"));
    EXPECT_TRUE(dialog.DaysEdit()->isEnabled());
    SaveScreen(dialog, "update-settings");
    dialog.EnableBox()->click();
    EXPECT_FALSE(dialog.DaysEdit()->isEnabled());
    dialog.EnableBox()->click();
    dialog.DaysEdit()->setText(QStringLiteral("31"));
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(m_prompt.LastText(), "Please enter an integer between 0 and 30.");
    EXPECT_TRUE(dialog.isVisible());
    dialog.DaysEdit()->setText(QStringLiteral("14"));
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ReadRegDword("SystemSettings", "UpdateInterval", 0, HIVE_USER), 14u);
}

TEST_F(UpdateDialogs, TheReminderAndTheNoticeShowTheirTexts)
{
    CUpdateReminderDlg reminder;
    EXPECT_EQ(reminder.windowTitle(), QStringLiteral("Update Advisor Reminder"));
    reminder.DisableBox()->click();
    EXPECT_TRUE(reminder.DisableTicked());
    SaveScreen(reminder, "update-reminder");

    CInternetSession session;
    ReleaseInfo info;
    info.version = 0x04010004;
    info.updateName = "tarnwick_4.1.4_amd64.deb";
    CUpdateInfoDlgLogic logic(session, {"https://updates.example/tarnwick4", "", "https://www.example.com/"},
                              info);
    CUpdateInfoDlg notice(logic);
    EXPECT_EQ(notice.windowTitle(), QStringLiteral("Tarnwick Update Notice"));
    EXPECT_EQ(notice.Field(0), QStringLiteral("4.1.3"));
    EXPECT_EQ(notice.Field(1), QStringLiteral("4.1.004"));
    EXPECT_EQ(notice.Field(2), QStringLiteral("tarnwick_4.1.4_amd64.deb"));
    EXPECT_EQ(
        notice.Field(3),
        QStringLiteral("A newer version of Tarnwick is now available for download from www.example.com"));
    SaveScreen(notice, "update-notice");
}

TEST_F(UpdateDialogs, TheFrameHasAnUpdatesMenu)
{
    CMainFrame frame;
    QMenu* updates = nullptr;
    for (QAction* top : frame.menuBar()->actions())
        if (top->text() == QStringLiteral("&Updates"))
            updates = top->menu();
    ASSERT_NE(updates, nullptr);
    QStringList texts;
    for (QAction* action : updates->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("&Check for Updates..."), QStringLiteral("&Settings...")}));
    frame.close();
}
} // namespace
