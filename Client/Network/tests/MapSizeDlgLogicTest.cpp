/*
 * Checks the map-size logic in both directions: fitting Width and Height to the content of the
 * current map, and accepting or refusing sizes set directly. Both tables work to one range, 400 to
 * 12000 wide and 100 to 12000 high, so a fitted size must also pass Validate.
 */
#include "MapSizeDlgLogic.h"

#include <gtest/gtest.h>

TEST(MapSizeDlgLogic, FitToCurrentMapKeepsTheContentWithinTheSizesAMapMayHave)
{
    const struct
    {
        int32_t contentWidth, contentHeight, width, height;
    } cases[] = {
        {800, 600, 800, 600},         {15000, 600, 12000, 600}, // wider than any map: 12000
        {250, 40, 400, 100}, // below the smallest map: the smallest, which the check accepts
        {12000, 12000, 12000, 12000}, {-5, 0, 400, 100},
    };
    for (const auto& c : cases)
    {
        CMapSizeDlgLogic logic;
        logic.ContentWidth = c.contentWidth;
        logic.ContentHeight = c.contentHeight;
        logic.FitToCurrentMap();
        EXPECT_EQ(logic.Width, c.width) << c.contentWidth;
        EXPECT_EQ(logic.Height, c.height) << c.contentHeight;
        std::string message;
        EXPECT_TRUE(logic.Validate(message)) << message;
    }
}

TEST(MapSizeDlgLogic, SizesOutsideTheRangeAreRefusedWithTheirRange)
{
    const struct
    {
        int32_t width, height;
        const char* message;
    } cases[] = {
        {399, 500, "Please enter an integer between 400 and 12000."},
        {12001, 500, "Please enter an integer between 400 and 12000."},
        {400, 99, "Please enter an integer between 100 and 12000."},
        {400, 12001, "Please enter an integer between 100 and 12000."},
        {400, 100, ""},
    };
    for (const auto& c : cases)
    {
        CMapSizeDlgLogic logic;
        logic.Width = c.width;
        logic.Height = c.height;
        std::string message;
        // The expected message gives the expected result too: an empty one means Validate returns
        // true. The last row, 400 by 100, shows that both lower limits are themselves allowed.
        EXPECT_EQ(logic.Validate(message), *c.message == '\0');
        EXPECT_EQ(message, c.message);
    }
}
