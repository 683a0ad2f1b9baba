#include "DebugLog.h"
#include "DesktopOpener.h"
#include "ManualClock.h"
#include "ScopedSeam.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

std::string Contents(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder for the log, the settings and the application folder of one test, removed afterwards.
class DebugLogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/debuglog-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "app");
        setenv("TARNWICK_CONFIG_HOME", (m_root / "config").c_str(), 1);
        WriteRegString("Directories", "AppDir", (m_root / "app").string(), HIVE_MACHINE);
        const char* zone = std::getenv("TZ");
        m_zone = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        unsetenv("TARNWICK_CONFIG_HOME");
        m_zone ? setenv("TZ", m_zone->c_str(), 1) : unsetenv("TZ");
        tzset();
        fs::remove_all(m_root);
    }

    fs::path LogFolder() const { return m_root / "state" / "Hollisden"; }
    fs::path LogFile() const { return LogFolder() / "Tarnwick.log"; }
    fs::path AppFolder() const { return m_root / "app"; }

    // The manual clock's day, 2024-01-01, read in UTC so that it is the same local date everywhere.
    static constexpr int kYear = 2024, kMonth = 1, kDay = 1;

    fs::path m_root;
    std::optional<std::string> m_zone;
    CManualClock m_clock;
    CScriptedPrompt m_prompt;
};

} // namespace

TEST_F(DebugLogTest, NothingIsWrittenBeforeSetUpThenEntriesCarryTheirCategory)
{
    WriteRegDword("Debug", "General", 1, HIVE_USER);
    CDebugLog log(LogFolder().string());
    log.Write(DEBUG_LOG_GENERAL, "early %d\n", 1);
    log.Write(DEBUG_LOG_ALWAYS, "early\n");
    EXPECT_FALSE(log.IsEnabled(DEBUG_LOG_GENERAL));
    EXPECT_TRUE(log.Path().empty());

    log.Init();
    EXPECT_EQ(log.Path(), LogFile().string());
    log.Write(DEBUG_LOG_ALWAYS, "always\n");
    log.Write(DEBUG_LOG_GENERAL, "route %d to %s\n", 5, "PE 2");
    log.Write(DEBUG_LOG_DISCOVERY, "switched off\n");
    log.WriteText(DEBUG_LOG_GENERAL, "50% as it stands %s\n");
    EXPECT_EQ(Contents(LogFile()), "00:always\n01:route 5 to PE 2\n01:50% as it stands %s\n");

    struct stat info
    {
    };
    ASSERT_EQ(stat(LogFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(DebugLogTest, SwitchesAreStoredAndSurviveARestart)
{
    CDebugLog log(LogFolder().string());
    log.Init();
    for (int category : {-1, 7, 100})
        EXPECT_FALSE(log.IsEnabled(category)) << category;
    EXPECT_TRUE(log.IsEnabled(DEBUG_LOG_ALWAYS));

    log.SetEnabled(DEBUG_LOG_DISCOVERY, true);
    log.SetEnabled(DEBUG_LOG_JTAG, true);
    log.SetEnabled(7, true);
    EXPECT_EQ(ReadRegDword("Debug", "Discovery", 9, HIVE_USER), 1u);
    log.Write(DEBUG_LOG_DISCOVERY, "on\n");
    log.SetEnabled(DEBUG_LOG_DISCOVERY, false);
    log.Write(DEBUG_LOG_DISCOVERY, "off\n");
    log.WriteJtag("shift 32 bits\n");
    EXPECT_EQ(ReadRegDword("Debug", "Discovery", 9, HIVE_USER), 0u);
    EXPECT_EQ(Contents(LogFile()), "03:on\nJTAG: shift 32 bits\n");

    CDebugLog restarted(LogFolder().string());
    restarted.Init();
    EXPECT_FALSE(restarted.IsEnabled(DEBUG_LOG_DISCOVERY));
    EXPECT_TRUE(restarted.IsEnabled(DEBUG_LOG_JTAG));
    restarted.SetEnabled(DEBUG_LOG_JTAG, false);
    restarted.WriteJtag("quiet\n");
    EXPECT_EQ(Contents(LogFile()), "03:on\nJTAG: shift 32 bits\n");
}

TEST_F(DebugLogTest, TodaysKeyFileOverridesTheSettings)
{
    WriteRegDword("Debug", "General", 1, HIVE_USER);
    const DebugLogSwitches keyed = {false, true, false, false, true, false};
    ASSERT_TRUE(CDebugLog::WriteKeyFile(AppFolder().string(), kYear, kMonth, kDay, keyed));
    DebugLogSwitches read{};
    ASSERT_TRUE(CDebugLog::ReadKeyFile(AppFolder().string(), kYear, kMonth, kDay, read));
    EXPECT_EQ(read, keyed);

    CDebugLog log(LogFolder().string());
    log.Init();
    for (int category = 1; category <= DEBUG_LOG_CATEGORIES; ++category)
        EXPECT_EQ(log.IsEnabled(category), keyed[category - 1]) << category;
}

TEST_F(DebugLogTest, KeyFilesOfAnotherDayOrMangledAreIgnored)
{
    WriteRegDword("Debug", "PerfMon", 1, HIVE_USER);
    const std::string today = CDebugLog::KeyFilePath(AppFolder().string(), kYear, kMonth, kDay);
    const DebugLogSwitches all = {true, true, true, true, true, true};

    // Yesterday's key renamed to today's name still carries yesterday's date.
    ASSERT_TRUE(CDebugLog::WriteKeyFile(AppFolder().string(), kYear - 1, kMonth, kDay, all));
    fs::rename(CDebugLog::KeyFilePath(AppFolder().string(), kYear - 1, kMonth, kDay), today);
    CDebugLog renamed(LogFolder().string());
    renamed.Init();
    EXPECT_FALSE(renamed.IsEnabled(DEBUG_LOG_GENERAL));
    EXPECT_TRUE(renamed.IsEnabled(DEBUG_LOG_PERFMON));

    std::ofstream(today) << "garbage\n";
    DebugLogSwitches read{};
    EXPECT_FALSE(CDebugLog::ReadKeyFile(AppFolder().string(), kYear, kMonth, kDay, read));
    // A FIFO named like the key is not waited on.
    fs::remove(today);
    ASSERT_EQ(mkfifo(today.c_str(), 0600), 0);
    EXPECT_FALSE(CDebugLog::ReadKeyFile(AppFolder().string(), kYear, kMonth, kDay, read));
}

TEST_F(DebugLogTest, LongEntriesAreCutButKeepTheirLineEnd)
{
    CDebugLog log(LogFolder().string());
    log.Init();
    log.Write(DEBUG_LOG_ALWAYS, "%s\n", std::string(3000, 'x').c_str());
    log.WriteText(DEBUG_LOG_ALWAYS, std::string(3000, 'y') + "\n");
    log.Write(DEBUG_LOG_ALWAYS, "next\n");
    std::istringstream lines(Contents(LogFile()));
    std::string line;
    std::vector<size_t> lengths;
    while (std::getline(lines, line))
        lengths.push_back(line.size());
    EXPECT_EQ(lengths, (std::vector<size_t>{1025, 1025, 7}));
}

TEST_F(DebugLogTest, ClearEmptiesTheFileAndNeverFollowsALink)
{
    CDebugLog log(LogFolder().string());
    log.Init();
    log.Write(DEBUG_LOG_ALWAYS, "old\n");
    EXPECT_TRUE(log.Clear());
    log.Write(DEBUG_LOG_ALWAYS, "new\n");
    EXPECT_EQ(Contents(LogFile()), "00:new\n");

    // A link planted in place of the log is neither written through nor emptied.
    const fs::path victim = m_root / "victim";
    std::ofstream(victim) << "keep";
    fs::remove(LogFile());
    fs::create_symlink(victim, LogFile());
    log.Write(DEBUG_LOG_ALWAYS, "lost\n");
    EXPECT_FALSE(log.Clear());
    EXPECT_EQ(Contents(victim), "keep");
    EXPECT_EQ(m_prompt.Texts(),
              std::vector<std::string>{"fopen failed with error " + std::to_string(ELOOP) + "\n"});
}

// A FIFO in place of the log would stall every writer until somebody read it, or for ever.
TEST_F(DebugLogTest, AFifoInPlaceOfTheLogDropsTheEntryWithoutWaiting)
{
    CDebugLog log(LogFolder().string());
    log.Init();
    ASSERT_EQ(mkfifo(LogFile().c_str(), 0600), 0);
    log.Write(DEBUG_LOG_ALWAYS, "nobody reads\n");
    // With a reader at the other end the entry is still dropped: the log is a file, not a pipe.
    const int reader = open(LogFile().c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    log.Write(DEBUG_LOG_ALWAYS, "somebody reads\n");
    char buffer[64];
    EXPECT_LE(read(reader, buffer, sizeof buffer), 0);
    close(reader);
    EXPECT_FALSE(log.Clear());
    EXPECT_EQ(m_prompt.Texts().size(), 1u);
    EXPECT_TRUE(fs::is_fifo(LogFile()));
}

TEST_F(DebugLogTest, EntriesOfManyThreadsStayWhole)
{
    CDebugLog log(LogFolder().string());
    log.Init();
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&log, t]
            {
                for (int i = 0; i < kLines; ++i)
                    log.Write(DEBUG_LOG_ALWAYS, "thread %d line %03d %s\n", t, i,
                              std::string(100, 'a' + t).c_str());
            });
    for (std::thread& thread : threads)
        thread.join();

    std::istringstream lines(Contents(LogFile()));
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
    {
        ++count;
        // "00:thread T line NNN " and the thread's own letter a hundred times.
        ASSERT_EQ(line.size(), 21 + 100u) << line;
        EXPECT_EQ(line.substr(21), std::string(100, static_cast<char>('a' + (line[10] - '0')))) << line;
    }
    EXPECT_EQ(count, kThreads * kLines);
}

// The process's log lies in the user's state folder and is set up by the framework's first text.
TEST_F(DebugLogTest, FrameworkTextSetsUpTheProcessLog)
{
    setenv("XDG_STATE_HOME", (m_root / "state").c_str(), 1);
    WriteRegDword("Debug", "Middleware", 1, HIVE_USER);
    DebugLogWrite(DEBUG_LOG_ALWAYS, "before\n");
    PlatformDebugPrint("100% done %s %n\n");
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(DebugLogPath(), LogFile().string());
    EXPECT_TRUE(DebugLogIsEnabled(DEBUG_LOG_MIDDLEWARE));
    EXPECT_EQ(Contents(LogFile()), "05:100% done %s %n\n");
}

TEST_F(DebugLogTest, ViewHandsTheLogToTheDesktopAndReportsAFailure)
{
    struct Opener : CDesktopOpener
    {
        std::vector<std::string> opened;
        int32_t result = SHELL_SUCCESS;
        int32_t Open(const std::string& path) override
        {
            opened.push_back(path);
            return result;
        }
    } opener;
    const CScopedSeam<CDesktopOpener> installed(SetDesktopOpener, &opener);
    setenv("XDG_STATE_HOME", (m_root / "state").c_str(), 1);
    DebugLogView();
    opener.result = SHELL_NO_ASSOCIATION;
    DebugLogView();
    unsetenv("XDG_STATE_HOME");

    const std::string path = DebugLogPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(opener.opened, (std::vector<std::string>{path, path}));
    EXPECT_EQ(m_prompt.Texts(),
              std::vector<std::string>{"Error: No application associated with the file: '" + path + "'"});
}
