/*
 * Checks the list of recently used files: its order and limit, its way through the settings store,
 * and the short numbered texts for the menu. Fresh lists are used for reading back, so that what
 * they hold can only come from the store.
 */
#include "RecentFileList.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

TEST(RecentFileList, NewestFirstOnceAndAtMostSixteen)
{
    TempSettings settings;
    CRecentFileList list;
    // Twenty adds leave m19 down to m4. Adding m10 again moves it to the front without pushing m4
    // out.
    for (int i = 0; i < 20; ++i)
        list.Add("/maps/m" + std::to_string(i) + ".twm");
    list.Add("/maps/m10.twm");
    ASSERT_EQ(list.GetCount(), 16);
    EXPECT_EQ(list.GetPath(0), "/maps/m10.twm");
    EXPECT_EQ(list.GetPath(1), "/maps/m19.twm");
    EXPECT_EQ(list.GetPath(15), "/maps/m4.twm");
    list.Write();
    EXPECT_EQ(
        []
        {
            std::string path;
            // Stored names count from 1, so index 0 is found under MRU1.
            ReadRegString("MRU", "MRU1", "", path, HIVE_USER);
            return path;
        }(),
        "/maps/m10.twm");

    CRecentFileList again;
    again.Read();
    ASSERT_EQ(again.GetCount(), 16);
    EXPECT_EQ(again.GetPath(15), "/maps/m4.twm");
    // The store held sixteen entries before this shorter list is written, and the old last one
    // must not come back on reading.
    again.Remove(0);
    again.Write();
    CRecentFileList third;
    third.Read();
    EXPECT_EQ(third.GetCount(), 15);
    EXPECT_EQ(third.GetPath(0), "/maps/m19.twm");
}

TEST(RecentFileList, MenuTextsAreNumberedAndShort)
{
    // Middle folders give way first, then the whole folder part, then the end of the name. The
    // third path with its folders cut would still take 31 characters, one over the limit.
    const struct
    {
        const char* path;
        const char* shortened;
    } cases[] = {
        {"/home/a/net.twm", "/home/a/net.twm"},
        {"/home/someone/projects/fabric/rack-two.twm", "/home/.../rack-two.twm"},
        {"/h/a-very-long-folder-name/a-long-map-file-name.twm", "a-long-map-file-name.twm"},
        {"/x/an-extraordinarily-long-map-file-name.twm", "an-extraordinarily-long-map..."},
    };
    for (const auto& c : cases)
    {
        const std::string text = CRecentFileList::ShortenPath(c.path, CRecentFileList::kMaxDisplayLength);
        EXPECT_EQ(text, c.shortened);
        EXPECT_LE(text.size(), 30u);
    }
    CRecentFileList list;
    for (int i = 0; i < 12; ++i)
        list.Add("/m" + std::to_string(i));
    // The ampersand stands before the last digit, so the tenth entry reads 1&0.
    EXPECT_EQ(list.MenuText(0), "&1 /m11");
    EXPECT_EQ(list.MenuText(9), "1&0 /m2");
    EXPECT_EQ(list.MenuText(11), "1&2 /m0");
}
