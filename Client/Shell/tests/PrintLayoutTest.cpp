/*
 * Checks how a sheet and a map size are turned into the printable area, border width, title size
 * and drawing scale, including sizes that leave no room to draw.
 */
#include "PrintLayout.h"

#include <gtest/gtest.h>

TEST(PrintLayoutTest, MarginsBorderTitleAndScale)
{
    struct Case
    {
        const char* what;
        PrintLayout::Sheet sheet;
        CanvasSize page;
        CanvasRect printable;
        int32_t border, title;
        double scale;
    };
    // Each margin is the larger of half an inch and the unprintable border: at 600 dpi a left
    // border of 400 wins over 300, while a right one of 100 does not, leaving 4961 - 400 - 300 =
    // 4261. The scale is the smaller of the two ratios: 750 / 400 against 1000 / 2000 gives 0.5. A
    // missing map size or an empty area gives 0.
    const Case cases[] = {
        // A4 at 600 dpi: 4961 x 7016 pixels, half-inch margins of 300.
        {"half an inch",
         {{4961, 7016}, 600, 100, 100, 100, 100},
         {640, 480},
         {300, 300, 4361, 6416},
         8,
         100,
         4361.0 / 640},
        {"wide unprintable border",
         {{4961, 7016}, 600, 400, 350, 100, 500},
         {640, 480},
         {400, 350, 4261, 6166},
         8,
         100,
         4261.0 / 640},
        {"tall map", {{850, 1100}, 100, 0, 0, 0, 0}, {400, 2000}, {50, 50, 750, 1000}, 1, 16, 0.5},
        {"no map size", {{850, 1100}, 100, 0, 0, 0, 0}, {0, 480}, {50, 50, 750, 1000}, 1, 16, 0},
        {"sheet smaller than the margins", {{60, 60}, 100, 0, 0, 0, 0}, {640, 480}, {50, 50, 0, 0}, 1, 16, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const PrintLayout layout = PrintLayout::Compute(c.sheet, c.page);
        EXPECT_EQ(layout.Printable, c.printable);
        EXPECT_EQ(layout.BorderWidth, c.border);
        EXPECT_EQ(layout.TitlePixelSize, c.title);
        EXPECT_DOUBLE_EQ(layout.Scale, c.scale);
    }
    EXPECT_EQ(PrintLayout::TitleText("lab.twm"), "Tarnwick Network Map - lab.twm");
}
