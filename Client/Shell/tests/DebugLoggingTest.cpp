#include "DebugLogging.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(DebugLogging, SwitchesAtOnceAndWritesTheDaysKeyFile)
{
    TempSettings settings;
    CScriptedPrompt prompt;
    DebugLogInit();
    CDebugLogging logging;
    EXPECT_EQ(logging.Caption(), "Debug Log '" + DebugLogPath() + "'");
    EXPECT_FALSE(logging.day.empty());
    EXPECT_EQ(logging.year.size(), 4u);

    logging.SetEnabled(DEBUG_LOG_DISCOVERY, true);
    EXPECT_TRUE(logging.IsEnabled(DEBUG_LOG_DISCOVERY));
    EXPECT_EQ(ReadRegDword("Debug", "Discovery", 9, HIVE_USER), 1u);
    logging.SetEnabled(DEBUG_LOG_DISCOVERY, false);
    EXPECT_EQ(ReadRegDword("Debug", "Discovery", 9, HIVE_USER), 0u);

    const std::string folder = settings.File("keys");
    std::filesystem::create_directory(folder);
    logging.day = "5";
    logging.month = "11";
    logging.year = "2031";
    logging.SetEnabled(DEBUG_LOG_PERFMON, true);
    const auto choose = [&](std::string& chosen)
    {
        chosen = folder;
        return true;
    };
    ASSERT_TRUE(logging.CreateDebugKey(choose));
    DebugLogSwitches switches{};
    ASSERT_TRUE(CDebugLog::ReadKeyFile(folder, 2031, 11, 5, switches));
    EXPECT_TRUE(switches[DEBUG_LOG_PERFMON - 1]);
    EXPECT_FALSE(switches[DEBUG_LOG_DISCOVERY - 1]);
    EXPECT_TRUE(prompt.Texts().empty());

    prompt.QueueAnswer(IDNO);
    EXPECT_FALSE(logging.CreateDebugKey(choose));
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_EQ(prompt.Messages()[0].text, "Do you want to overwrite the existing key file?");
    EXPECT_EQ(prompt.Messages()[0].caption, "Key File Exists");

    logging.month = "month";
    EXPECT_FALSE(logging.CreateDebugKey([](std::string&) { return ADD_FAILURE(), false; }));
    EXPECT_EQ(prompt.LastText(), "Invalid data entry.");
    logging.SetEnabled(DEBUG_LOG_PERFMON, false);
}
