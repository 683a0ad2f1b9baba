// The strip chart drawn offscreen: four traces in their colours, the scroll of one step per sample,
// nothing drawn above the plot for a value beyond the range, a range change replaying the kept samples,
// and its picture.
#include "OScopeCtrl.h"
#include "ScreenShot.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

namespace
{
class OScopeCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chart.resize(400, 160);
        chart.SetAutoRange(false, 0);
        chart.SetRange(0, 100, 0);
    }
    QImage Picture() { return chart.grab().toImage(); }
    // The rows of column x where the trace's colour shows.
    std::vector<int> RowsOf(const QImage& image, int x, uint32_t colorRef)
    {
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == COScopeCtrl::Color(colorRef))
                rows.push_back(y);
        return rows;
    }

    COScopeCtrl chart;
};
} // namespace

TEST_F(OScopeCtrlTest, AnAppendedSampleScrollsTheTraceLeftByOneStep)
{
    chart.SetTraceCount(1);
    chart.SetTraceColor(0x0000FF, 0); // red
    const double fifty = 50;
    chart.AppendPoint(&fifty);
    chart.AppendPoint(&fifty);
    const int right = chart.Model().Plot().right;
    const int row = chart.Model().ValueRow(50);
    QImage before = Picture();
    EXPECT_FALSE(RowsOf(before, right - 3, 0x0000FF).empty());
    EXPECT_EQ(RowsOf(before, right - 3, 0x0000FF).front(), row);
    EXPECT_TRUE(RowsOf(before, right - 3 - 4, 0x0000FF).empty());
    chart.AppendPoint(&fifty);
    QImage after = Picture();
    EXPECT_FALSE(RowsOf(after, right - 3 - 4, 0x0000FF).empty()) << "the line moved one step left";
}

TEST_F(OScopeCtrlTest, AValueAboveTheRangeDrawsNothingAboveThePlot)
{
    chart.SetTraceCount(1);
    chart.SetTraceColor(0x00FF00, 0);
    for (double v : {50.0, 1e9, 1e9, 50.0})
        chart.AppendPoint(&v);
    const QImage image = Picture();
    const COScopeModel::Rect& plot = chart.Model().Plot();
    for (int x = plot.left; x < plot.right; ++x)
        for (int y = 0; y < plot.top - 1; ++y)
            ASSERT_NE(image.pixelColor(x, y), COScopeCtrl::Color(0x00FF00)) << x << "," << y;
}

TEST_F(OScopeCtrlTest, ARangeChangeReplaysEveryTraceAlignedAtTheRightEdge)
{
    chart.SetTraceCount(2);
    chart.SetTraceColor(0x0000FF, 0);
    chart.SetTraceColor(0x00FF00, 1);
    for (int i = 0; i < 10; ++i)
    {
        const double values[] = {20, 80};
        chart.AppendPoint(values);
    }
    chart.SetRange(0, 200, 0);
    const QImage image = Picture();
    const int x = chart.Model().Plot().right - 3;
    ASSERT_FALSE(RowsOf(image, x, 0x0000FF).empty());
    ASSERT_FALSE(RowsOf(image, x, 0x00FF00).empty());
    EXPECT_EQ(RowsOf(image, x, 0x0000FF).front(), chart.Model().ValueRow(20));
    EXPECT_EQ(RowsOf(image, x, 0x00FF00).front(), chart.Model().ValueRow(80));
}

TEST_F(OScopeCtrlTest, PictureOfFourTraces)
{
    chart.SetTraceCount(4);
    chart.SetAutoRange(true, 0);
    chart.ShowValues(true);
    chart.SetXUnits("Seconds");
    chart.SetYUnits("Count/s");
    const uint32_t colors[] = {0x00FFFF, 0x0000FF, 0xFF00FF, 0x00FF00};
    for (int t = 0; t < 4; ++t)
        chart.SetTraceColor(colors[t], t);
    for (int i = 0; i < 120; ++i)
    {
        const double values[] = {800 + 300 * std::sin(i / 8.0), 500 + 200 * std::cos(i / 5.0),
                                 250.0 + (i % 20) * 10, i < 60 ? 100.0 : 900.0};
        chart.AppendPoint(values);
    }
    EXPECT_EQ(chart.Model().Upper(), 2000);
    EXPECT_FALSE(SaveScreen(chart, "strip-chart-four-traces").empty());
}
