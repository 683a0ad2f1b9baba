#include "QtSeams.h"
#include "BusyGate.h"
#include "BusyScope.h"
#include "Clipboard.h"
#include "DesktopOpener.h"
#include "FileChooser.h"
#include "GatedTimer.h"
#include "ProcessRunner.h"
#include "ProgressWindows.h"
#include "QtClipboard.h"
#include "QtDesktopOpener.h"
#include "QtFileChooser.h"
#include "QtProcessRunner.h"
#include "QtProgressWindows.h"
#include "QtUserPrompt.h"
#include "UserPrompt.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
TEST(QtSeams, InstalledForTheirLifetime)
{
    CUserPrompt* prompt = &GetUserPrompt();
    CClipboard* clipboard = &GetClipboard();
    CProcessRunner* runner = &GetProcessRunner();
    {
        const std::unique_ptr<CQtSeams> seams = InstallQtSeams();
        EXPECT_EQ(&GetUserPrompt(), &seams->Prompt());
        EXPECT_EQ(&GetProgressWindows(), &seams->ProgressWindows());
        EXPECT_NE(dynamic_cast<CQtClipboard*>(&GetClipboard()), nullptr);
        EXPECT_NE(dynamic_cast<CQtFileChooser*>(&GetFileChooser()), nullptr);
        EXPECT_NE(dynamic_cast<CQtDesktopOpener*>(&GetDesktopOpener()), nullptr);
        EXPECT_NE(dynamic_cast<CQtProcessRunner*>(&GetProcessRunner()), nullptr);
    }
    EXPECT_EQ(&GetUserPrompt(), prompt);
    EXPECT_EQ(&GetClipboard(), clipboard);
    EXPECT_EQ(&GetProcessRunner(), runner);
}

TEST(QtFileChooser, FilterInQtNotation)
{
    EXPECT_EQ(CQtFileChooser::ToQtFilter("Map Files (*.twm)|*.twm|All Files (*.*)|*.*||"),
              "Map Files (*.twm);;All Files (*)");
    EXPECT_EQ(CQtFileChooser::ToQtFilter("Bitmaps|*.bmp;*.dib||"), "Bitmaps (*.bmp *.dib)");
    EXPECT_EQ(CQtFileChooser::ToQtFilter(""), "");
}

TEST(QtClipboard, FormatsRoundTripUnderTheirOwnTypes)
{
    CQtClipboard clipboard;
    const std::vector<uint8_t> bytes{0, 1, 2, 0xFF, 0};
    ASSERT_TRUE(clipboard.SetData("Tarnwick Register Block", bytes));
    EXPECT_TRUE(clipboard.HasFormat("Tarnwick Register Block"));
    EXPECT_FALSE(clipboard.HasFormat("Tarnwick Register"));
    std::vector<uint8_t> read;
    EXPECT_TRUE(clipboard.GetData("Tarnwick Register Block", read));
    EXPECT_EQ(read, bytes);
    EXPECT_FALSE(clipboard.GetData("Tarnwick Register", read));
    EXPECT_EQ(CQtClipboard::MimeType("Tarnwick Register/Block é"),
              "application/x-tarnwick-Tarnwick-Register-Block--");
}

// Only files that exist, and web pages, reach the desktop; the tests never open anything.
TEST(QtDesktopOpener, RefusesWhatIsNotThere)
{
    CQtDesktopOpener opener;
    QTemporaryDir folder;
    EXPECT_EQ(opener.Open(folder.filePath("missing.pdf").toStdString()), SHELL_FILE_NOT_FOUND);
    EXPECT_EQ(opener.Open(folder.filePath("none/missing.pdf").toStdString()), SHELL_PATH_NOT_FOUND);
    EXPECT_EQ(opener.Open("javascript:alert(1)"), SHELL_FILE_NOT_FOUND);
    EXPECT_EQ(opener.Open("smb://server/share"), SHELL_PATH_NOT_FOUND);
}

// The argument list reaches the program as it is, the gate is shut while it runs, and the time limit
// and a stop request end it.
TEST(QtProcessRunner, RunsWithArgumentsUnderTheGate)
{
    CQtProcessRunner runner;
    ProcessRequest request;
    request.program = "printf";
    request.arguments = {"%s|", "a b", "$(id)", "`id`"};
    ProcessResult result = runner.Run(request);
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(result.output, "a b|$(id)|`id`|");

    request = {};
    request.program = "cat";
    request.input = "through stdin";
    EXPECT_EQ(runner.Run(request).output, "through stdin");

    request = {};
    request.program = "sleep";
    request.arguments = {"30"};
    bool busyWhileRunning = false;
    int polls = 0;
    request.stopRequested = [&]
    {
        busyWhileRunning = CBusyGate::Instance().IsBusy();
        return ++polls == 3;
    };
    EXPECT_EQ(runner.Run(request).outcome, ProcessResult::Outcome::Stopped);
    EXPECT_TRUE(busyWhileRunning);
    EXPECT_FALSE(CBusyGate::Instance().IsBusy());
    request.stopRequested = {};
    request.timeLimitMs = 60;
    EXPECT_EQ(runner.Run(request).outcome, ProcessResult::Outcome::TimedOut);
    request.program = "/nonexistent/no-such-program";
    EXPECT_EQ(runner.Run(request).outcome, ProcessResult::Outcome::NotStarted);
}

// Ticks falling while the gate is shut are skipped; they come again once it opens.
TEST(GatedTimer, SkipsTicksWhileBusy)
{
    CGatedTimer timer;
    int ticks = 0;
    QObject::connect(&timer, &CGatedTimer::Tick, [&] { ++ticks; });
    timer.Start(1);
    const auto spinUntil = [](const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    };
    {
        CBusyScope busy;
        spinUntil([&] { return timer.Skipped() >= 2; });
        EXPECT_EQ(ticks, 0);
    }
    EXPECT_GE(timer.Skipped(), 2);
    spinUntil([&] { return ticks >= 1; });
    EXPECT_GE(ticks, 1);
    timer.Stop();
}
} // namespace
