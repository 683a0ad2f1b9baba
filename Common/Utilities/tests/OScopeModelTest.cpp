// The strip chart's samples and scaling: automatic range steps, label width at zero and negative limits,
// history capacity and trimming, per-trace histories, the zero-height range and non-finite samples.
#include "OScopeModel.h"

#include <gtest/gtest.h>

#include <limits>

TEST(OScopeModelTest, AutomaticRangeStepsAboveTheMaximumAndBelowANegativeMinimum)
{
    struct Case
    {
        double minimum, maximum, lower, upper;
    } cases[] = {
        {0, 0, 0, 1},     {0, 3, 0, 4},   {0, 4, 0, 5},       {0, 45, 0, 50}, {0, 80, 0, 100},
        {0, 100, 0, 200}, {0, 0.3, 0, 1}, {0, 7999, 0, 8000}, {-3, 0, -4, 0}, {-3, 45, -10, 50},
        {-1, -1, -2, 0},  {5, 5, 0, 8},   {0, 1e12, 0, 2e12},
    };
    for (const Case& c : cases)
    {
        double lower = 99, upper = 99;
        COScopeModel::ChooseRange(c.minimum, c.maximum, lower, upper);
        EXPECT_EQ(lower, c.lower) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(upper, c.upper) << c.minimum << ".." << c.maximum;
    }
}

TEST(OScopeModelTest, LabelDigitsTreatZeroAsNoDigitsAndNegativesByTheirSize)
{
    struct Case
    {
        double lower, upper;
        int digits;
    } cases[] = {{0, 1, 0}, {0, 0, 0}, {0, 2000, 3}, {-100, 8, 2}, {0, 0.001, 3}, {-5e6, 0, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(COScopeModel::LabelDigits(c.lower, c.upper), c.digits) << c.lower << ".." << c.upper;
}

TEST(OScopeModelTest, PlotIsInsetAndWidenedForTheLabels)
{
    COScopeModel model;
    model.SetClientSize(300, 135);
    EXPECT_EQ(model.Plot().left, 24); // (0 digits + 4) x 6
    EXPECT_EQ(model.Plot().top, 10);
    EXPECT_EQ(model.Plot().right, 290);
    EXPECT_EQ(model.Plot().bottom, 110);
    model.SetRange(0, 2000, 1);
    EXPECT_EQ(model.Plot().left, (3 + 4 + 1) * 6);
    EXPECT_EQ(model.Capacity(), (290 - 48) / 4);
}

TEST(OScopeModelTest, HistoriesKeepThePlotWidthInStepsAndStayApart)
{
    COScopeModel model;
    model.SetClientSize(24 + 10 + 40, 100); // plot 40 wide: 10 samples
    model.SetTraceCount(2);
    model.SetAutoRange(false, 0);
    ASSERT_EQ(model.Capacity(), 10);
    for (int i = 0; i < 25; ++i)
    {
        const double values[] = {double(i), double(-i)};
        model.AppendPoint(values);
    }
    ASSERT_EQ(model.History(0).size(), 10u);
    EXPECT_EQ(model.History(0).front(), 15);
    EXPECT_EQ(model.History(0).back(), 24);
    EXPECT_EQ(model.History(1).back(), -24);
    // A narrower chart trims the oldest samples.
    model.SetClientSize(24 + 10 + 20, 100);
    EXPECT_EQ(model.History(0).size(), 5u);
    EXPECT_EQ(model.History(0).front(), 20);
    model.Reset();
    EXPECT_TRUE(model.History(1).empty());
    EXPECT_FALSE(model.HasPrevious(0));
}

TEST(OScopeModelTest, AppendReportsWhenTheAutomaticRangeMoves)
{
    COScopeModel model;
    model.SetClientSize(200, 100);
    model.SetTraceCount(1);
    const double three = 3, two = 2, nine = 9;
    EXPECT_TRUE(model.AppendPoint(&three)); // 0..1 becomes 0..4
    EXPECT_EQ(model.Upper(), 4);
    EXPECT_FALSE(model.AppendPoint(&two));
    EXPECT_TRUE(model.AppendPoint(&nine));
    EXPECT_EQ(model.Upper(), 10);
    model.SetAutoRange(false, 0);
    const double big = 500;
    EXPECT_FALSE(model.AppendPoint(&big));
    EXPECT_EQ(model.Upper(), 10);
}

TEST(OScopeModelTest, ZeroHeightRangeAndNonFiniteSamplesStayDrawable)
{
    COScopeModel model;
    model.SetClientSize(200, 100);
    model.SetRange(5, 5, 0);
    EXPECT_EQ(model.Lower(), 5);
    EXPECT_EQ(model.Upper(), 6);
    model.SetTraceCount(1);
    model.SetRange(0, 1, 0);
    const double infinite = std::numeric_limits<double>::infinity();
    model.AppendPoint(&infinite); // ends instead of searching for a step above infinity
    EXPECT_EQ(model.Current(0), 0);
    EXPECT_EQ(model.Upper(), 1);
}

TEST(OScopeModelTest, RowsMapTheRangeOntoThePlotAndHoldFarValuesNearIt)
{
    COScopeModel model;
    model.SetClientSize(134, 135); // plot rows 10..110
    model.SetAutoRange(false, 0);
    model.SetRange(0, 100, 0);
    EXPECT_EQ(model.ValueRow(0), 110);
    EXPECT_EQ(model.ValueRow(100), 10);
    EXPECT_EQ(model.ValueRow(50), 60);
    EXPECT_GT(model.ValueRow(-1e300), 110);
    EXPECT_LT(model.ValueRow(1e300), 10);
    model.SetTraceCount(1);
    const double first = 25, second = 75;
    model.AppendPoint(&first);
    model.AdvancePoints();
    model.AppendPoint(&second);
    const COScopeModel::Segment s = model.NewSegment(0);
    EXPECT_EQ(s.x0, model.Plot().right - 6);
    EXPECT_EQ(s.y0, 85);
    EXPECT_EQ(s.x1, model.Plot().right - 2);
    EXPECT_EQ(s.y1, 35);
}
