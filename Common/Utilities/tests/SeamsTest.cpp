#include "ExchangeScope.h"
#include "FileChooser.h"
#include "MenuHelpers.h"
#include "PosixProcessRunner.h"
#include "ScriptedFileChooser.h"
#include "ScriptedProcessRunner.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Arguments reach the program as they are: none is read as shell syntax.
TEST(PosixProcessRunner, PassesArgumentsWithoutAShell)
{
    CPosixProcessRunner runner;
    ProcessRequest request;
    request.program = "printf";
    request.arguments = {"%s|", "a b", "$(touch /tmp/never)", ";echo x", "*"};
    const ProcessResult result = runner.Run(request);
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(result.output, "a b|$(touch /tmp/never)|;echo x|*|");
}

TEST(PosixProcessRunner, FeedsInputAndKeepsBothStreamsAndTheExitCode)
{
    CPosixProcessRunner runner;
    ProcessRequest request;
    request.program = "sh"; // the program here is a shell on purpose: the test needs two streams and a code
    request.arguments = {"-c", "tr a-z A-Z; echo oops >&2; exit 3"};
    request.input = std::string(200000, 'q');
    const ProcessResult result = runner.Run(request);
    EXPECT_EQ(result.outcome, ProcessResult::Outcome::Finished);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.output, std::string(200000, 'Q'));
    EXPECT_EQ(result.errors, "oops\n");
    EXPECT_FALSE(result.Succeeded());
}

TEST(PosixProcessRunner, StopsAtTheTimeLimitOrOnRequest)
{
    CPosixProcessRunner runner;
    ProcessRequest request;
    request.program = "sleep";
    request.arguments = {"30"};
    request.timeLimitMs = 100;
    EXPECT_EQ(runner.Run(request).outcome, ProcessResult::Outcome::TimedOut);
    request.timeLimitMs = 0;
    int polls = 0;
    request.stopRequested = [&] { return ++polls == 3; };
    EXPECT_EQ(runner.Run(request).outcome, ProcessResult::Outcome::Stopped);
    // A program that does not read its input does not end the caller through SIGPIPE.
    request = {};
    request.program = "true";
    request.input = std::string(1 << 20, 'x');
    EXPECT_TRUE(runner.Run(request).Succeeded());
}

TEST(PosixProcessRunner, MissingProgramIsNotStarted)
{
    CPosixProcessRunner runner;
    ProcessRequest request;
    request.program = "/nonexistent/tarnwick-no-such-program";
    EXPECT_EQ(runner.Run(request).outcome, ProcessResult::Outcome::NotStarted);
}

TEST(ScriptedSeams, InstallForTheirLifetime)
{
    CProcessRunner* before = &GetProcessRunner();
    CFileChooser* chooserBefore = &GetFileChooser();
    {
        CScriptedProcessRunner runner;
        CScriptedFileChooser chooser;
        EXPECT_EQ(&GetProcessRunner(), &runner);
        EXPECT_EQ(&GetFileChooser(), &chooser);
        ProcessResult done;
        done.outcome = ProcessResult::Outcome::Finished;
        done.exitCode = 0;
        runner.QueueResult(done);
        ProcessRequest request{"neato", {"-n", "map.dot"}};
        EXPECT_TRUE(GetProcessRunner().Run(request).Succeeded());
        EXPECT_EQ(GetProcessRunner().Run(request).outcome, ProcessResult::Outcome::NotStarted);
        ASSERT_EQ(runner.Requests().size(), 2u);
        EXPECT_EQ(runner.Requests()[0].arguments, (std::vector<std::string>{"-n", "map.dot"}));

        chooser.QueuePath("/tmp/a.twm");
        chooser.QueueCancel();
        std::string path;
        EXPECT_TRUE(GetFileChooser().Choose({"Open Map", "Maps|*.twm||", "twm", "", false}, path));
        EXPECT_EQ(path, "/tmp/a.twm");
        EXPECT_FALSE(GetFileChooser().Choose({}, path));
        EXPECT_FALSE(GetFileChooser().Choose({}, path));
        EXPECT_EQ(chooser.Requests().front().title, "Open Map");
    }
    EXPECT_EQ(&GetProcessRunner(), before);
    EXPECT_EQ(&GetFileChooser(), chooserBefore);
}

TEST(FileChooser, ParsesTheFilterNotation)
{
    using E = FileFilterEntry;
    EXPECT_EQ(ParseFileFilter("Map Files (*.twm)|*.twm|All Files (*.*)|*.*||"),
              (std::vector<E>{{"Map Files (*.twm)", {"*.twm"}}, {"All Files (*.*)", {"*.*"}}}));
    EXPECT_EQ(ParseFileFilter("Images|*.bmp;*.png|"), (std::vector<E>{{"Images", {"*.bmp", "*.png"}}}));
    EXPECT_EQ(ParseFileFilter(""), std::vector<E>{});
    EXPECT_EQ(ParseFileFilter("Dangling"), std::vector<E>{});
}

TEST(ExchangeScope, ListenersRunWhenTheOutermostExchangeReturns)
{
    int returned = 0;
    const int id = CExchangeScope::SubscribeReturned([&] { ++returned; });
    EXPECT_FALSE(CExchangeScope::InProgress());
    {
        CExchangeScope outer;
        {
            CExchangeScope inner;
            EXPECT_TRUE(CExchangeScope::InProgress());
        }
        EXPECT_EQ(returned, 0);
        EXPECT_TRUE(CExchangeScope::InProgress());
    }
    EXPECT_EQ(returned, 1);
    EXPECT_FALSE(CExchangeScope::InProgress());
    CExchangeScope::Unsubscribe(id);
    {
        CExchangeScope unheard;
    }
    EXPECT_EQ(returned, 1);
}

TEST(MenuHelpers, FindsByExactTextAndWalksCommands)
{
    const MenuEntry menu = MenuEntry::SubMenu(
        "&View",
        {MenuEntry::Command(100, "&Group"), MenuEntry::Separator(),
         MenuEntry::SubMenu("&Labels", {MenuEntry::Command(200, "Show"), MenuEntry::Command(201, "Hide")}),
         MenuEntry::Command(101, "&Group"), MenuEntry::Command(102, std::string(1100, 'x'))});
    EXPECT_EQ(FindMenuItemByText(menu, "&Group"), 0);
    EXPECT_EQ(FindMenuItemByText(menu, "&Labels"), 2);
    EXPECT_EQ(FindMenuItemByText(menu, "Group"), -1);
    EXPECT_EQ(FindMenuItemByText(menu, "Show"), -1); // only the menu's own items
    EXPECT_EQ(FindMenuItemByText(menu, std::string(1024, 'x')), 4);
    EXPECT_EQ(FindMenuItemByText(menu, std::string(1100, 'x')), -1);
    std::vector<int32_t> updated;
    UpdateMenuItemsUI(menu, [&](int32_t id) { updated.push_back(id); });
    EXPECT_EQ(updated, (std::vector<int32_t>{100, 200, 201, 101, 102}));
}
} // namespace
