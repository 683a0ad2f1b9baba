// The three parameter dialogs' rules: validation and its messages, the preferences kept, the time
// estimates and the measurement basis.
#include "FabricTestSupport.h"
#include "IDT_DFE_AdjustParamsDlgLogic.h"
#include "IDT_DFE_MonitorParamsDlgLogic.h"
#include "IDT_DFE_ScanParamsDlgLogic.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

class DfeParamsDlg : public FabricFixture
{
protected:
    DfeBasis basis{1, 7, 1250, 0};
};

TEST_F(DfeParamsDlg, ScanRowsAreCheckedBeforeTheyAreKept)
{
    using F = CIDT_DFE_ScanParamsDlgLogic;
    struct Case
    {
        int tap;
        F::TapText text;
        const char* message;
        F::Field focus;
    };
    const Case cases[] = {
        {2, {"-16", "15", "1", "64"}, "Please enter an integer value between -15 and 15", F::kMin},
        {1, {"0", "64", "1", "64"}, "Please enter an integer value between 0 and 63", F::kMax},
        {3, {"5", "4", "1", "64"}, "Max must not be less than Min", F::kMax},
        {4, {"0", "3", "0", "64"}, "Please enter an integer value greater than 0", F::kDelta},
        {0, {"8", "8", "1", "many"}, "Please enter a number of errors", F::kMaxErrs},
        {0, {"8h", "8", "1", "1"}, "Please enter an integer value between 0 and 15", F::kMin},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        prompt.Clear();
        F dlg(basis);
        dlg.Taps[c.tap] = c.text;
        EXPECT_FALSE(dlg.Accept(true));
        EXPECT_EQ(prompt.LastText(), c.message);
        EXPECT_EQ(prompt.Messages().back().caption, "Invalid value.");
        EXPECT_EQ(dlg.FocusField(), c.focus);
        EXPECT_EQ(dlg.FocusTap(), c.tap);
    }
}

TEST_F(DfeParamsDlg, ScanKeepsItsValuesAndEstimatesItsTime)
{
    CIDT_DFE_ScanParamsDlgLogic dlg(basis);
    EXPECT_EQ(dlg.Taps[1].Max, "31");
    // 1 x 10^7 bits at 1.25 Gbaud take 8 ms a measurement: 1 x 32 of them by ratio, 1+32+16+8+4 one at a
    // time.
    EXPECT_EQ(dlg.RatioTimeText(), "Time = 0.256000 seconds");
    EXPECT_EQ(dlg.OneAtATimeTimeText(), "Time = 0.488000 seconds");
    dlg.Taps[1].Delta = "0"; // not yet checked: counted as 1, no division by zero
    EXPECT_EQ(dlg.RatioTimeText(), "Time = 0.256000 seconds");
    dlg.Taps[1] = {"4", "20", "2", "99"};
    dlg.ClearTaps = true;
    dlg.BerExpIndex = 2;
    ASSERT_TRUE(dlg.Accept(false));
    EXPECT_FALSE(dlg.Params().RatioScan);
    EXPECT_TRUE(dlg.Params().ClearTaps);
    EXPECT_EQ(dlg.Params().Taps[1].MaxErrs, 99u);
    CIDT_DFE_ScanParamsDlgLogic again(basis);
    EXPECT_TRUE(again.ClearTaps);
    EXPECT_EQ(again.BerExpIndex, 2);
    EXPECT_EQ(again.Taps[1].Min, "4");
    EXPECT_EQ(again.Taps[1].Delta, "2");
    EXPECT_EQ(ReadRegDword("Preferences", "IDT_DFE_Scan_Max1", 0, HIVE_USER), 20u);
}

// m x 10^e reaches 9 x 10^14 bits: at 1.25 Gbaud that is 720000 s, with 10 us reads 7.2 x 10^10 reads.
TEST_F(DfeParamsDlg, TheBasisIsWorkedOutIn64Bits)
{
    const DfeBasis big{9, 14, 1250, 10e-6};
    EXPECT_DOUBLE_EQ(big.MeasurementSeconds(), 720000.0);
    EXPECT_EQ(big.ReadsPerMeasurement(), 72000000000ull);
    EXPECT_EQ((DfeBasis{1, 7, 1250, 0}).ReadsPerMeasurement(), 1u); // no read time measured
}

TEST_F(DfeParamsDlg, MonitorDefaultsAndTheIterationsName)
{
    CIDT_DFE_MonitorParamsDlgLogic dlg(basis);
    dlg.Accept();
    EXPECT_EQ(dlg.Params().FailCount, 5u);
    EXPECT_EQ(dlg.Params().Iterations, 5u);
    EXPECT_EQ(dlg.Params().Leak, 1u);
    dlg.IterationsIndex = 7;
    dlg.BerExpIndex = 5;
    dlg.Accept();
    // Written as IDT_DFE_MON_Iterations, read back under IDT_DFE_Mon_Iterations.
    EXPECT_EQ(CIDT_DFE_MonitorParamsDlgLogic(basis).IterationsIndex, 7);
    EXPECT_DOUBLE_EQ(dlg.Basis().MeasurementSeconds(), 1e14 / 1.25e9);
}

TEST_F(DfeParamsDlg, AdjustSequenceFromItsTickedSteps)
{
    CIDT_DFE_AdjustParamsDlgLogic dlg(basis);
    EXPECT_EQ(dlg.IterationsIndex, 3);
    ASSERT_TRUE(dlg.Accept());
    ASSERT_EQ(dlg.Params().Sequence.size(), 4u);
    EXPECT_EQ(dlg.Params().Sequence[3].Tap, 4);
    EXPECT_EQ(dlg.Params().Iterations, 4u);
    dlg.Steps[1].Delta = "x";
    EXPECT_FALSE(dlg.Accept());
    EXPECT_EQ(dlg.FocusStep(), 1);
    dlg.Steps[1] = {false, 2, "3"};
    dlg.Steps[4] = {true, 0, "2"};
    ASSERT_TRUE(dlg.Accept());
    CIDT_DFE_AdjustParamsDlgLogic again(basis);
    EXPECT_FALSE(again.Steps[1].Enabled);
    EXPECT_EQ(again.Steps[1].Delta, "3");
    ASSERT_TRUE(again.Accept());
    EXPECT_EQ(again.Params().Sequence.back().Tap, 0);
    EXPECT_EQ(again.Params().Sequence.back().Delta, 2);
}
