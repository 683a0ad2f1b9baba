#include "UpdateCheck.h"

#include "InternetSession.h"
#include "LoopbackHttpsServer.h"
#include "ManualClock.h"
#include "ProcessRunner.h"
#include "RecordingDesktopOpener.h"
#include "ReleaseInfoFixture.h"
#include "ScriptedProcessRunner.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "TemporarySettings.h"
#include "UpdateInfoDlgLogic.h"
#include "UpdateSettingsDlgLogic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
constexpr int64_t kDay = 86400;
constexpr int64_t kNow = 1704067200; // the manual clock's wall time at its start
const char* const kInfoPath = "/tarnwick4/TARNWICK4_RELEASEINFO";
const char* const kNoInformation = "No software update information is available at this time.  This could "
                                   "potentially be due to a problem accessing the internet.";

class UpdateCheck : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.IsRunning());
        SetTestReleaseInfoKey();
        Publish(0x04010004);
    }
    void Publish(uint32_t version)
    {
        HandMadeReleaseInfo record;
        record.version = version;
        record.notesAddress = m_server.Address("/notes.txt");
        m_server.SetFile(kInfoPath, record.FileText());
    }
    CUpdateCheck::Outcome Check(bool manual) { return m_check.CheckForUpdates(manual); }
    void Schedule(uint32_t interval, double daysAgo)
    {
        WriteRegDword("SystemSettings", "UpdateInterval", interval, HIVE_USER);
        WriteRegDword("SystemSettings", "LastCheck", uint32_t(kNow - int64_t(daysAgo * kDay)), HIVE_USER);
    }

    CTemporarySettings m_settings;
    CLoopbackHttpsServer m_server{m_settings.Folder().string()};
    CScriptedPrompt m_prompt;
    CManualClock m_clock;
    int m_reminders = 0;
    bool m_remindAnswer = true;
    bool m_remindDisable = false;
    std::vector<uint32_t> m_notices;
    CUpdateCheck m_check{
        {m_server.Address("/tarnwick4"), m_server.CertificateFile(), "https://www.example.com/"},
        [this](bool& disable)
        {
            ++m_reminders;
            disable = m_remindDisable;
            return m_remindAnswer;
        },
        [this](CInternetSession&, const ReleaseInfo& info) { m_notices.push_back(info.version); }};
};

TEST_F(UpdateCheck, ANewerReleaseOpensTheNoticeAndAnEqualOneIsUpToDate)
{
    EXPECT_EQ(Check(true), CUpdateCheck::Outcome::NewerShown);
    EXPECT_EQ(m_notices, std::vector<uint32_t>{0x04010004});
    EXPECT_EQ(ReadRegDword("SystemSettings", "LastCheck", 0, HIVE_USER), 0u); // stays due
    Publish(0x04010003);
    EXPECT_EQ(Check(true), CUpdateCheck::Outcome::UpToDate);
    EXPECT_EQ(m_prompt.LastText(), "Tarnwick is up to date.");
    EXPECT_EQ(ReadRegDword("SystemSettings", "LastCheck", 0, HIVE_USER), uint32_t(kNow));
    m_prompt.Clear();
    EXPECT_EQ(Check(false), CUpdateCheck::Outcome::UpToDate);
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(UpdateCheck, EachMalformedAnswerEndsTheCheckWithItsMessage)
{
    std::string good = []
    {
        HandMadeReleaseInfo r;
        return r.FileText();
    }();
    std::string version2 = good;
    version2[4] = 2;
    std::string flipped = good;
    flipped[300] ^= 1;
    const struct
    {
        std::string body;
        bool manual;
        const char* message; // "" for none
    } cases[] = {
        {good.substr(0, 871), true, kNoInformation},
        {good + "x", true, kNoInformation},
        {version2, false, ""},
        {version2, true, kNoInformation},
        {flipped, true, "Update information is corrupt.  Unable to determine if updates are available."},
    };
    for (const auto& c : cases)
    {
        m_server.SetFile(kInfoPath, c.body);
        m_prompt.Clear();
        ResetSettingsStore();
        EXPECT_EQ(Check(c.manual), CUpdateCheck::Outcome::Failed) << c.body.size();
        EXPECT_EQ(m_prompt.Texts().empty() ? "" : m_prompt.LastText(), c.message) << c.body.size();
    }
    m_server.SetReply(kInfoPath, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(Check(true), CUpdateCheck::Outcome::Failed);
    EXPECT_EQ(m_prompt.LastText(), "Unable to access update information from 127.0.0.1.");
}

TEST_F(UpdateCheck, TheMissingInformationMessageCanBeSilenced)
{
    m_server.SetFile(kInfoPath, "short");
    m_prompt.QueueAnswer(IDOK, true); // "Do not show this message again"
    Check(true);
    m_prompt.Clear();
    Check(true);
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(UpdateCheck, TheScheduleDecidesTheAutomaticCheck)
{
    const struct
    {
        uint32_t interval;
        double daysAgo;
        int reminders;
        CUpdateCheck::Outcome outcome;
    } cases[] = {
        {7, 6.9, 0, CUpdateCheck::Outcome::NotDue},
        {7, 7.0, 1, CUpdateCheck::Outcome::NewerShown},
        {0, 0.0, 0, CUpdateCheck::Outcome::NewerShown},  // every start, without asking
        {7, -3.0, 1, CUpdateCheck::Outcome::NewerShown}, // a last check in the future: due
    };
    for (const auto& c : cases)
    {
        m_reminders = 0;
        Schedule(c.interval, c.daysAgo);
        EXPECT_EQ(Check(false), c.outcome) << c.interval << " " << c.daysAgo;
        EXPECT_EQ(m_reminders, c.reminders) << c.interval << " " << c.daysAgo;
    }
    // Never checked before: due, however long the interval.
    WriteRegDword("SystemSettings", "UpdateInterval", 30, HIVE_USER);
    WriteRegDword("SystemSettings", "LastCheck", 0, HIVE_USER);
    EXPECT_EQ(Check(false), CUpdateCheck::Outcome::NewerShown);
}

TEST_F(UpdateCheck, TheReminderCanTurnTheTimedCheckOff)
{
    Schedule(7, 8);
    m_remindAnswer = false;
    m_remindDisable = true; // ticked, but No: nothing changes
    EXPECT_EQ(Check(false), CUpdateCheck::Outcome::NotDue);
    EXPECT_EQ(ReadRegDword("SystemSettings", "CheckForUpdates", 1, HIVE_USER), 1u);
    m_remindAnswer = true;
    EXPECT_EQ(Check(false), CUpdateCheck::Outcome::NewerShown);
    EXPECT_EQ(ReadRegDword("SystemSettings", "CheckForUpdates", 1, HIVE_USER), 0u);
    EXPECT_EQ(Check(false), CUpdateCheck::Outcome::NotDue);
    EXPECT_EQ(Check(true), CUpdateCheck::Outcome::NewerShown); // the command still checks
}

TEST(UpdateSettingsDlgLogic, TakesZeroToThirtyDays)
{
    CTemporarySettings settings;
    CUpdateSettingsDlgLogic logic;
    EXPECT_TRUE(logic.enabled);
    EXPECT_EQ(logic.days, "0");
    std::string error;
    for (const char* bad : {"31", "-1", "", "7x"})
    {
        logic.days = bad;
        EXPECT_FALSE(logic.Save(error)) << bad;
        EXPECT_EQ(error, "Please enter an integer between 0 and 30.");
    }
    logic.days = "30";
    ASSERT_TRUE(logic.Save(error));
    EXPECT_EQ(ReadRegDword("SystemSettings", "UpdateInterval", 0, HIVE_USER), 30u);
    logic.enabled = false;
    logic.days = "99"; // not editable, not checked, not written
    ASSERT_TRUE(logic.Save(error));
    EXPECT_EQ(ReadRegDword("SystemSettings", "CheckForUpdates", 1, HIVE_USER), 0u);
    EXPECT_EQ(ReadRegDword("SystemSettings", "UpdateInterval", 0, HIVE_USER), 30u);
}

TEST_F(UpdateCheck, TheNoticeShowsBothVersionsAndSavesOnlyPlainNotes)
{
    CRecordingDesktopOpener opener;
    CInternetSession session;
    ReleaseInfo info;
    info.version = 0x04010004;
    info.updateName = "tarnwick_4.1.4_amd64.deb";
    info.notesAddress = m_server.Address("/notes.txt");
    info.notesName = "../../ReleaseNotes.txt";
    m_server.SetFile("/notes.txt", "What is new");
    CUpdateInfoDlgLogic logic(
        session, {m_server.Address("/tarnwick4"), m_server.CertificateFile(), "https://www.example.com/"},
        info);
    EXPECT_EQ(logic.CurrentVersionText(), "4.1.3");
    EXPECT_EQ(logic.NewVersionText(), "4.1.004");
    EXPECT_EQ(logic.AvailableText(),
              "A newer version of Tarnwick is now available for download from www.example.com");
    ASSERT_TRUE(logic.ViewReleaseNotes()) << m_prompt.LastText();
    const std::filesystem::path notes = logic.NotesPath();
    EXPECT_EQ(notes.filename(), "ReleaseNotes.txt");
    EXPECT_EQ(opener.opened, std::vector<std::string>{notes.string()});
    std::filesystem::remove_all(notes.parent_path());
    for (const char* name : {"run.sh", "../../.bashrc", "notes.desktop"})
    {
        info.notesName = name;
        CUpdateInfoDlgLogic refusing(session,
                                     {m_server.Address("/tarnwick4"), m_server.CertificateFile(), ""}, info);
        EXPECT_FALSE(refusing.ViewReleaseNotes()) << name;
        EXPECT_EQ(m_prompt.LastText(), "Unable to download readme file.");
    }
    EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(UpdateCheck, GetUpdateStartsTheUpdateManagerBesideTarnwick)
{
    CScriptedProcessRunner runner;
    WriteRegString("Directories", "AppDir", m_settings.Folder().string(), HIVE_MACHINE);
    std::ofstream(m_settings.Folder() / "mirlow").put('x');
    std::filesystem::permissions(m_settings.Folder() / "mirlow", std::filesystem::perms::owner_all);
    CInternetSession session;
    CUpdateInfoDlgLogic(session, {}, ReleaseInfo{}).GetUpdate();
    ASSERT_EQ(runner.Started().size(), 1u) << m_prompt.LastText();
    EXPECT_EQ(runner.Started()[0].program, (m_settings.Folder() / "mirlow").string());
    EXPECT_TRUE(runner.Started()[0].arguments.empty());
}
} // namespace
