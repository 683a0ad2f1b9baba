#include "SiblingProgram.h"

#include "PosixProcessRunner.h"
#include "ScriptedProcessRunner.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "TemporarySettings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace
{
class SiblingProgram : public testing::Test
{
protected:
    CTemporarySettings m_settings;
    CScriptedPrompt m_prompt;
    CScriptedProcessRunner m_runner;
};

TEST_F(SiblingProgram, StartsFromTheApplicationFolderWithoutWaiting)
{
    ASSERT_TRUE(WriteRegString("Directories", "AppDir", "/opt/tarnwick/bin", HIVE_MACHINE));
    RunSiblingProgram("mirlow");
    ASSERT_EQ(m_runner.Started().size(), 1u);
    EXPECT_EQ(m_runner.Started()[0].program, "/opt/tarnwick/bin/mirlow");
    EXPECT_TRUE(m_runner.Started()[0].arguments.empty());
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(SiblingProgram, ByDefaultLooksBesideTheRunningProgram)
{
    RunSiblingProgram("mirlow");
    ASSERT_EQ(m_runner.Started().size(), 1u);
    EXPECT_EQ(std::filesystem::path(m_runner.Started()[0].program).parent_path(), RunningProgramFolder());
}

TEST_F(SiblingProgram, SaysWhyItDidNotStart)
{
    ASSERT_TRUE(WriteRegString("Directories", "AppDir", "", HIVE_MACHINE));
    RunSiblingProgram("mirlow");
    EXPECT_EQ(m_prompt.LastText(), "Application directory not found.");

    ASSERT_TRUE(WriteRegString("Directories", "AppDir", "/opt/t", HIVE_MACHINE));
    m_runner.SetStartResult(ENOENT);
    RunSiblingProgram("mirlow");
    EXPECT_EQ(m_prompt.LastText(), "Error:  File not found: '/opt/t/mirlow'");
    m_runner.SetStartResult(EACCES);
    RunSiblingProgram("mirlow");
    EXPECT_EQ(m_prompt.LastText(), "Error: Access denied: '/opt/t/mirlow'");

    const size_t started = m_runner.Started().size();
    RunSiblingProgram("../../bin/sh");
    EXPECT_EQ(m_runner.Started().size(), started) << "only a plain name is started";
}

// The system runner really starts the program and returns while it still runs.
TEST(DetachedStart, RunsTheProgramOnItsOwn)
{
    const std::filesystem::path mark =
        std::filesystem::temp_directory_path() / ("detached-" + std::to_string(getpid()));
    std::filesystem::remove(mark);
    CPosixProcessRunner runner;
    ProcessRequest request;
    request.program = "/bin/sh";
    request.arguments = {"-c", "sleep 0.2; echo started > '" + mark.string() + "'"};
    ASSERT_EQ(runner.StartDetached(request), 0);
    EXPECT_FALSE(std::filesystem::exists(mark)) << "did not wait for it";
    for (int i = 0; i < 100 && !std::filesystem::exists(mark); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(std::filesystem::exists(mark));
    std::filesystem::remove(mark);

    request.program = "/nonexistent/program";
    EXPECT_EQ(runner.StartDetached(request), ENOENT);
}
} // namespace
