// The equaliser searches against the simulated CPS1848: its lanes count errors in a bowl around the
// best taps (8, 12, 6, 3, 1), so a search has one right answer.
#include "IDT_DFE_Search.h"
#include "LaneTestSupport.h"
#include "ScriptedProgress.h"
#include "StatusCodes.h"
#include "WorkingDlg.h"

#include <gtest/gtest.h>

namespace
{
const DfeTaps kBest{8, 12, 6, 3, 1, 0};

int Rows(const std::string& log)
{
    int rows = 0;
    for (size_t at = 0, end = 0; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2)
        rows += log.substr(at, end - at).find('\t') != std::string::npos ? 1 : 0;
    return rows;
}

DfeScanParams Ratio()
{
    DfeScanParams p;
    p.Reads = 64;
    p.Taps[1] = {0, 31, 1, 150};
    return p;
}

DfeScanParams OneAtATime()
{
    DfeScanParams p;
    p.RatioScan = false;
    p.ClearTaps = true;
    p.Reads = 64;
    p.Taps = {{{4, 12, 1, 100}, {0, 31, 1, 100}, {0, 15, 1, 16}, {0, 7, 1, 3}, {0, 3, 1, 3}}};
    return p;
}
} // namespace

class DfeSearch : public LaneFixture
{
protected:
    int32_t Run(const DfeScanParams& params, CRecordingWorkingView::PumpAction action = {})
    {
        CScriptedProgress windows(std::move(action));
        CWorkingDlg dlg("DFE Scan Search");
        CIDT_DFE_Lane lane(target, kPort, kLane, dlg);
        CIDT_DFE_Search search(lane);
        const int32_t status = search.Scan(params);
        result = search.Result();
        log = dlg.Log();
        return status;
    }
    void LoadTaps(const DfeTaps& taps, bool dfeOn = false)
    {
        ASSERT_EQ(target.Write(CpsLaneReg::LaneDfeTaps(kLane), EncodeDfeTaps(taps, 1)), 0);
        if (dfeOn)
            ASSERT_EQ(target.Write(CpsLaneReg::LaneDfeControl(kLane), 0x3Fu << 12), 0);
    }

    CCpsLaneTarget target = Target();
    std::optional<DfeTaps> result;
    std::string log;
};

TEST_F(DfeSearch, RatioScanEndsInTheMiddleOfTheWidestCleanWindow)
{
    ASSERT_EQ(target.Write(CpsLaneReg::PortLinkTimeout, 0x1234), 0);
    ASSERT_EQ(Run(Ratio()), 0) << log;
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, kBest);
    EXPECT_EQ(Loaded(), kBest);
    EXPECT_NE(log.find("BEST RATIO SCAN TAP VALUES FOUND"), std::string::npos);
    EXPECT_EQ(log.find("Tap0\tTap1\tTap2\tTap3\tTap4\tErrorCnt\r\n"), 0u);
    EXPECT_NE(log.find(" 8\t16\t  8\t 4\t 2\t134\r\n"), std::string::npos) << log;
    // The device-wide link time-out the scan sets is given back.
    EXPECT_EQ(Register(CpsLaneReg::PortLinkTimeout), 0x1234u);
    EXPECT_EQ(Register(CpsLaneReg::PortErrRateEnable(kPort)), 0x004E8015u);
}

TEST_F(DfeSearch, OneAtATimeScanFindsEveryTap)
{
    ASSERT_EQ(Run(OneAtATime()), 0) << log;
    EXPECT_EQ(result, kBest);
    EXPECT_EQ(Loaded(), kBest);
    EXPECT_NE(log.find("BEST ONE-AT-A-TIME TAP VALUES FOUND"), std::string::npos);
}

// "Clear Taps at Start" ticked starts from tap 0 = (Min + Max) / 2 and the other taps 0; not ticked, from
// the lane's own taps. Only tap 0 is measured (once); the other taps have Min > Max.
TEST_F(DfeSearch, ClearTapsAtStartClearsTheTaps)
{
    for (const bool clear : {true, false})
    {
        SCOPED_TRACE(clear);
        LoadTaps({7, 5, 3, 2, 1, 0});
        DfeScanParams p = OneAtATime();
        p.ClearTaps = clear;
        p.Taps = {{{8, 8, 1, 100}, {1, 0, 1, 0}, {1, 0, 1, 0}, {1, 0, 1, 0}, {1, 0, 1, 0}}};
        ASSERT_EQ(Run(p), 0) << log;
        const std::string first = clear ? " 8\t 0\t  0\t 0\t 0\t" : " 8\t 5\t  3\t 2\t 1\t";
        EXPECT_EQ(log.find(first), log.find("\r\n") + 2) << log;
        EXPECT_EQ(Rows(log), 3) << log; // header, one measurement, the result
    }
}

// Cancel after y = 20: the window 10..16 was measured and closed; the lane ends in its middle, not on the
// last setting tried.
TEST_F(DfeSearch, CancelEndsOnTheBestSettingMeasuredSoFar)
{
    DfeScanParams p = Ratio();
    p.Taps[1] = {10, 31, 1, 150};
    const int32_t status = Run(p,
                               [](CWorkingDlg& dlg, int)
                               {
                                   if (dlg.Log().find(" 8\t20\t") != std::string::npos)
                                       dlg.OnCancel();
                               });
    EXPECT_EQ(status, TW_ERR_USER_ABORT);
    EXPECT_NE(log.find("Aborted by user..."), std::string::npos);
    EXPECT_EQ(log.find(" 8\t21\t"), std::string::npos);
    const DfeTaps middle{8, 13, 6, 3, 1, 0};
    EXPECT_EQ(result, middle);
    EXPECT_EQ(Loaded(), middle);
}

// The lane's link goes down after the third measurement: the scan stops with the failure and leaves the
// lane alone; no "best" setting is reported or loaded.
TEST_F(DfeSearch, ALinkThatDiesEndsTheScanWithTheFailure)
{
    for (const bool ratio : {true, false})
    {
        SCOPED_TRACE(ratio);
        SetLink(kPort, true);
        DfeScanParams p = ratio ? Ratio() : OneAtATime();
        const int32_t status = Run(p,
                                   [this](CWorkingDlg& dlg, int)
                                   {
                                       if (Rows(dlg.Log()) == 4)
                                           SetLink(kPort, false);
                                   });
        EXPECT_EQ(status, TW_ERR_LINK_STATUS);
        EXPECT_FALSE(result);
        EXPECT_EQ(log.find("BEST"), std::string::npos) << log;
        EXPECT_EQ(log.find("NO GOOD"), std::string::npos);
        EXPECT_NE(log.find("The link of port 1 is down"), std::string::npos);
    }
}

// A failed register access in the middle of a run fails the run.
TEST_F(DfeSearch, AFailedAccessFailsTheRun)
{
    int reads = 0;
    Hal().SetMaintGate(
        [&reads](bool write, uint32_t, uint8_t, uint32_t offset, const uint8_t*, uint32_t, uint32_t)
        { return !write && offset == CpsLaneReg::LaneStatus0(kLane) && ++reads > 300 ? TW_ERR_DRV_RIO : 0; });
    const int32_t status = Run(Ratio());
    Hal().SetMaintGate({});
    EXPECT_EQ(status, TW_ERR_DRV_RIO);
    EXPECT_FALSE(result);
    EXPECT_EQ(log.find("BEST"), std::string::npos);
}

// Delta 0 with Min different from Max, and Min = Max with Delta 0, step by 1 and end.
TEST_F(DfeSearch, DeltaZeroNeverLoopsForEver)
{
    DfeScanParams ratio = Ratio();
    ratio.Taps[0] = {8, 8, 0, 0};
    ratio.Taps[1] = {10, 12, 0, 150};
    EXPECT_EQ(Run(ratio), 0);
    EXPECT_EQ(Rows(log), 5) << log;
    DfeScanParams one = OneAtATime();
    one.Taps = {{{8, 8, 0, 100}, {12, 14, 0, 100}, {6, 6, 0, 16}, {1, 0, 1, 0}, {1, 0, 1, 0}}};
    EXPECT_EQ(Run(one), 0);
    EXPECT_EQ(Rows(log), 7) << log;
    EXPECT_EQ(CIDT_DFE_Search::PlannedMeasurements(one), 5u);
}

TEST_F(DfeSearch, AScanWithoutACleanWindowEndsOnItsLowestCount)
{
    DfeScanParams p = Ratio();
    p.Taps[1] = {1, 31, 4, 0};
    ASSERT_EQ(Run(p), 0);
    EXPECT_NE(log.find("NO GOOD TAP VALUES FOUND..."), std::string::npos);
    const DfeTaps lowest{8, 13, 6, 3, 1, 0};
    EXPECT_EQ(Loaded(), lowest);
}

class DfeAdjust : public DfeSearch
{
protected:
    int32_t Adjust(const DfeAdjustParams& params)
    {
        CScriptedProgress windows;
        CWorkingDlg dlg("DFE Adjust Search");
        CIDT_DFE_Lane lane(target, kPort, kLane, dlg);
        CIDT_DFE_Search search(lane);
        const int32_t status = search.Adjust(params);
        finalCount = search.FinalCount();
        result = search.Result();
        log = dlg.Log();
        return status;
    }
    uint64_t finalCount = 0;
};

// One pass over tap 1 tries 11 and 13, both worse: the lane goes back to 12, not the 13 tried last.
TEST_F(DfeAdjust, EndsOnTheBestSettingNotTheLastTry)
{
    const DfeTaps start{8, 12, 6, 3, -1, 0};
    LoadTaps(start, true);
    DfeAdjustParams p;
    p.Reads = 64;
    p.Iterations = 1;
    p.Sequence = {{1, 1}};
    ASSERT_EQ(Adjust(p), 0) << log;
    EXPECT_NE(log.find(" 8\t13\t  6\t 3\t-1\t"), std::string::npos) << log;
    EXPECT_EQ(Loaded(), start);
    EXPECT_EQ(result, start);
    EXPECT_NE(log.find("Adjustment complete, final BER count: 4"), std::string::npos) << log;
}

TEST_F(DfeAdjust, ACleanLaneIsLeftAlone)
{
    LoadTaps(kBest, true);
    DfeAdjustParams p;
    p.Reads = 64;
    ASSERT_EQ(Adjust(p), 0) << log;
    EXPECT_EQ(finalCount, 0u);
    EXPECT_EQ(log.find("Iter"), std::string::npos);
    EXPECT_NE(log.find("final BER count: 0"), std::string::npos);
}

TEST_F(DfeAdjust, WalksTowardsFewerErrors)
{
    LoadTaps({8, 10, 4, 2, 0, 0}, true);
    DfeAdjustParams p;
    p.Reads = 64;
    ASSERT_EQ(Adjust(p), 0) << log;
    EXPECT_EQ(Loaded(), kBest);
    EXPECT_EQ(finalCount, 0u);
}

// The monitor switches the DFE on (all taps to 0, far from the best) and fails at the first sample when
// one error is enough.
TEST_F(DfeSearch, MonitorFailsAtItsThreshold)
{
    CScriptedProgress windows;
    CWorkingDlg dlg("DFE Monitor Search");
    CIDT_DFE_Lane lane(target, kPort, kLane, dlg);
    CIDT_DFE_Search search(lane);
    DfeMonitorParams p;
    p.FailCount = 1;
    ASSERT_EQ(search.Monitor(p), 0);
    EXPECT_TRUE(search.MonitorFailed());
    EXPECT_NE(dlg.Log().find("1\t0\t15\tFailed!"), std::string::npos) << dlg.Log();
    EXPECT_NE(dlg.Log().find("Enabling DFE control on port 1 lane 4"), std::string::npos);
    // Switched on with every tap from the tap register: bit 18 (DFE disable) clear, bits 17:12 set.
    EXPECT_EQ(Register(CpsLaneReg::LaneDfeControl(kLane)) & 0x7F000u, 0x3F000u);

    LoadTaps(kBest, true);
    CWorkingDlg again("DFE Monitor Search");
    CIDT_DFE_Lane clean(target, kPort, kLane, again);
    CIDT_DFE_Search quiet(clean);
    p = DfeMonitorParams{};
    p.Samples = 4;
    p.Iterations = 2;
    ASSERT_EQ(quiet.Monitor(p), 0);
    EXPECT_FALSE(quiet.MonitorFailed());
    EXPECT_NE(again.Log().find("Complete."), std::string::npos);
}
