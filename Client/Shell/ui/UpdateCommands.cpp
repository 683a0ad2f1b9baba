#include "UpdateCommands.h"

#include "CommandTable.h"
#include "FrameCommands.h"
#include "InternetSession.h"
#include "UpdateCheck.h"
#include "UpdateInfoDlg.h"
#include "UpdateReminderDlg.h"
#include "UpdateSettingsDlg.h"

#include <QWidget>

CUpdateCommands::CUpdateCommands(QWidget* frame) : QObject(frame), m_frame(frame) {}

void CUpdateCommands::Declare(CCommandTable& table)
{
    table.Add({.id = FrameCommand::kCheckForUpdates,
               .text = "&Check for Updates...",
               .statusTip = "Ask the update server whether a newer release of Tarnwick exists",
               .iconName = "system-software-update",
               .handler = [this] { CheckForUpdates(true); }});
    table.Add({.id = FrameCommand::kUpdateSettings,
               .text = "&Settings...",
               .statusTip = "Set when Tarnwick checks for updates on its own",
               .handler = [this] { ShowSettings(); }});
}

void CUpdateCommands::ShowSettings()
{
    CUpdateSettingsDlgLogic logic;
    CUpdateSettingsDlg dialog(logic, m_frame);
    dialog.exec();
}

void CUpdateCommands::CheckForUpdates(bool manual)
{
    CUpdateCheck check(
        UpdateServer::FromSettings(),
        [this](bool& disable)
        {
            CUpdateReminderDlg reminder(m_frame);
            const bool yes = reminder.exec() == QDialog::Accepted;
            disable = reminder.DisableTicked();
            return yes;
        },
        [this](CInternetSession& session, const ReleaseInfo& info)
        {
            CUpdateInfoDlgLogic logic(session, UpdateServer::FromSettings(), info);
            CUpdateInfoDlg notice(logic, m_frame);
            notice.exec();
        });
    check.CheckForUpdates(manual);
}
