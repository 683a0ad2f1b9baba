#include "WorkingDlg.h"
#include "BusyGate.h"
#include "ConsoleProgress.h"
#include "ScriptedProgress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
using Row = WorkingLayout::Row;
using Button = WorkingLayout::Button;

// Limits are cut to their low 16 bits, unsigned, on either bar; the position starts at 0 and stays
// inside the range.
TEST(WorkingDlg, RangesAreCutTo16Bits)
{
    CScriptedProgress progress;
    CWorkingDlg dlg;
    struct Case
    {
        int32_t bar;
        int32_t lower;
        int32_t upper;
        int32_t wantLower;
        int32_t wantUpper;
    };
    const Case cases[] = {
        {1, 0, 100, 0, 100},    {2, 0, 65535, 0, 65535},       {2, 0, 65536, 0, 0},
        {2, 0, 70000, 0, 4464}, {3, 0, 40000, 0, 40000},       {2, 10, 0x12345, 10, 0x2345},
        {1, -1, 5, 65535, 5},   {0, 0x10010, 0x20020, 16, 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.upper);
        dlg.SetProgressRange(c.bar, c.lower, c.upper);
        const CWorkingDlg::Bar& bar = dlg.ProgressBar(c.bar);
        EXPECT_TRUE(bar.visible);
        EXPECT_EQ(bar.lower, c.wantLower);
        EXPECT_EQ(bar.upper, c.wantUpper);
        EXPECT_EQ(bar.pos,
                  std::clamp(0, std::min(c.wantLower, c.wantUpper), std::max(c.wantLower, c.wantUpper)));
    }
    // Any bar other than 1 is bar 2.
    EXPECT_EQ(&dlg.ProgressBar(7), &dlg.ProgressBar(2));
}

TEST(WorkingDlg, PositionStaysInsideTheRange)
{
    CScriptedProgress progress;
    CWorkingDlg dlg;
    dlg.SetProgressRange(1, 0, 3);
    dlg.SetProgressPos(1, 2);
    dlg.StepProgress(1);
    EXPECT_EQ(dlg.ProgressBar(1).pos, 3);
    dlg.StepProgress(1);
    EXPECT_EQ(dlg.ProgressBar(1).pos, 3);
    dlg.SetProgressPos(1, -4);
    EXPECT_EQ(dlg.ProgressBar(1).pos, 0);
    EXPECT_FALSE(dlg.ProgressBar(2).visible);
}

// Lines appended while the box is hidden are kept; showing it shows every line, and later lines are
// added to it. The return value says whether the box was hidden.
TEST(WorkingDlg, DetailsHiddenOrShownKeepEveryLine)
{
    CScriptedProgress progress;
    CWorkingDlg dlg;
    EXPECT_TRUE(dlg.AddDetailLine("first\n"));
    EXPECT_TRUE(dlg.AddDetailLine("second\nthird\n"));
    EXPECT_EQ(progress.Last().shownLog, "");
    dlg.OnDetails();
    EXPECT_TRUE(dlg.DetailsShown());
    EXPECT_EQ(progress.Last().shownLog, "first\r\nsecond\r\nthird\r\n");
    EXPECT_FALSE(dlg.AddDetailLine("fourth"));
    EXPECT_EQ(progress.Last().shownLog, "first\r\nsecond\r\nthird\r\nfourth");
    dlg.OnDetails();
    EXPECT_TRUE(dlg.AddDetailLine("\nfifth\n"));
    EXPECT_EQ(dlg.Log(), "first\r\nsecond\r\nthird\r\nfourth\r\nfifth\r\n");
    EXPECT_EQ(progress.Last().pumps, 4); // every line lets the program run
}

// Cancel pressed from inside a pump (as the user does while the operation runs) is seen by the
// operation at its next check and stays set.
TEST(WorkingDlg, CancelPressedDuringAPumpSticks)
{
    CScriptedProgress progress(
        [](CWorkingDlg& dlg, int pump)
        {
            if (pump == 3)
                dlg.OnCancel();
        });
    CWorkingDlg dlg;
    dlg.ShowCancelButton(true, "Stop");
    int steps = 0;
    for (; steps < 10 && !dlg.Cancelled(); ++steps)
        dlg.AddDetailLine("step\n");
    EXPECT_EQ(steps, 3);
    for (int i = 0; i < 3; ++i)
        dlg.AddDetailLine("after\n");
    EXPECT_TRUE(dlg.Cancelled());
    EXPECT_EQ(dlg.Layout().cancelCaption, "Stop");
    dlg.ShowCancelButton(true);
    EXPECT_EQ(dlg.Layout().cancelCaption, "Cancel");
}

// The layout lists the visible rows top to bottom and the visible buttons left to right, whatever the
// order in which they were shown.
TEST(WorkingDlg, RelayoutOrder)
{
    CScriptedProgress progress;
    CWorkingDlg dlg;
    EXPECT_EQ(dlg.Layout().rows, (std::vector<Row>{Row::Status, Row::Buttons}));
    EXPECT_EQ(dlg.Layout().buttons, (std::vector<Button>{Button::Details, Button::Copy}));
    EXPECT_EQ(dlg.Layout().detailsCaption, "Details >>");
    dlg.ShowDetails(true);
    dlg.SetProgressRange(2, 0, 10);
    dlg.ShowCancelButton(true);
    dlg.SetProgressRange(1, 0, 10);
    dlg.ShowPinButton(true, true);
    WorkingLayout layout = dlg.Layout();
    EXPECT_EQ(layout.rows, (std::vector<Row>{Row::Status, Row::Bar1, Row::Bar2, Row::Details, Row::Buttons}));
    EXPECT_EQ(layout.buttons, (std::vector<Button>{Button::Cancel, Button::Details, Button::Copy}));
    EXPECT_EQ(layout.detailsCaption, "<< Details");
    EXPECT_TRUE(layout.pinShown);
    EXPECT_EQ(layout.pinPicture, 279);
    dlg.OnPin();
    EXPECT_FALSE(dlg.Pinned());
    EXPECT_EQ(dlg.Layout().pinPicture, 278);
    dlg.ShowDetailsButton(false);
    dlg.ShowCopyButton(false);
    dlg.ShowCancelButton(false);
    dlg.ShowPinButton(false, true);
    EXPECT_EQ(dlg.Layout().rows, (std::vector<Row>{Row::Status, Row::Bar1, Row::Bar2, Row::Details}));
    // Each change re-laid the window out, and the window saw the layout the dialog describes.
    EXPECT_EQ(progress.Last().layouts.back(), dlg.Layout());
    EXPECT_GE(progress.Last().layouts.size(), 10u);
}

// The operation holds the busy gate and the window cannot be closed under it.
TEST(WorkingDlg, GateIsShutAndCloseRefusedWhileTheOperationRuns)
{
    CScriptedProgress progress;
    ASSERT_FALSE(CBusyGate::Instance().IsBusy());
    {
        CWorkingDlg dlg("Validating RapidIO Network.  Please wait...");
        EXPECT_TRUE(CBusyGate::Instance().IsBusy());
        EXPECT_FALSE(dlg.OnClose());
        EXPECT_FALSE(dlg.Closed());
        dlg.EndOperation();
        EXPECT_FALSE(CBusyGate::Instance().IsBusy());
        EXPECT_TRUE(dlg.OnClose());
        EXPECT_EQ(progress.Last().captions.front(), "Validating RapidIO Network.  Please wait...");
    }
    {
        CWorkingDlg dlg;
        EXPECT_TRUE(CBusyGate::Instance().IsBusy());
    }
    EXPECT_FALSE(CBusyGate::Instance().IsBusy());
}

// A pinned window stays, pumping, until the user closes it; it may be closed while held.
TEST(WorkingDlg, PinnedWindowIsHeldUntilClosed)
{
    CScriptedProgress progress(
        [](CWorkingDlg& dlg, int pump)
        {
            if (pump == 5)
                EXPECT_TRUE(dlg.OnClose());
        });
    CWorkingDlg dlg;
    dlg.ShowPinButton(true, true);
    dlg.HoldWhilePinned();
    EXPECT_TRUE(dlg.Closed());
    EXPECT_EQ(progress.Last().pumps, 5);
    dlg.OnPin();
    dlg.HoldWhilePinned(); // unpinned: returns at once
    EXPECT_EQ(progress.Last().pumps, 5);
}

// Without a window the caption, each new status and every details line go to the error stream, with
// plain line ends.
TEST(WorkingDlg, ConsoleProgressPrintsStatusAndDetails)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    CConsoleProgress console(out);
    CProgressWindows* previous = SetProgressWindows(&console);
    {
        CWorkingDlg dlg("Generating script");
        dlg.SetStatusText("PE 1");
        dlg.SetStatusText("PE 1");
        dlg.AddDetailLine("first\n");
        dlg.SetStatusText("PE 2");
        dlg.AddDetailLine("second\nthird");
        EXPECT_FALSE(dlg.Cancelled());
    }
    SetProgressWindows(previous);
    std::rewind(out);
    std::string printed;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out))
        printed += char(c);
    std::fclose(out);
    EXPECT_EQ(printed, "Generating script\nPE 1\nfirst\nPE 2\nsecond\nthird\n");
}

TEST(BusyGate, ListenersHearOnlyTheOutermostChange)
{
    std::vector<bool> heard;
    const int id = CBusyGate::Instance().Subscribe([&](bool busy) { heard.push_back(busy); });
    {
        CBusyScope outer;
        CBusyScope inner;
        EXPECT_EQ(CBusyGate::Instance().Depth(), 2);
    }
    CBusyGate::Instance().Unsubscribe(id);
    {
        CBusyScope unheard;
    }
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}
} // namespace
