#include "TargetList.h"
#include "SettingsStore.h"
#include "TempSettings.h"

#include "TargetColumns.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
std::vector<Columns> Load(const std::vector<std::string>& saved, uint32_t count)
{
    WriteRegDword("TargetList", "NumTargets", count, HIVE_USER);
    for (size_t i = 0; i < saved.size(); ++i)
        WriteRegString("TargetList", "Target" + std::to_string(i), saved[i], HIVE_USER);
    CTargetList list;
    list.Load();
    std::vector<Columns> rows;
    for (const TargetRow& row : list.Rows())
        rows.push_back(ColumnsOf(row));
    return rows;
}

class TargetListTest : public ::testing::Test
{
protected:
    CTempSettings m_settings;
};

TEST_F(TargetListTest, RowsAreSavedInTheWrittenFormAndComeBackWithoutStatus)
{
    CTargetList list;
    TargetRow* udp = list.FindOrAppend(0x0A000007);
    udp->deviceId = 0x80AB;
    udp->vendorId = 0x0038;
    udp->smallDestId = 255;
    udp->protocol = "UDP";
    udp->status = "Ready";
    TargetRow* tcp = list.FindOrAppend(0xC0A80114);
    tcp->deviceId = 0x0574;
    tcp->vendorId = 0x000D;
    tcp->smallDestId = 5;
    tcp->largeDestId = 261;
    tcp->protocol = "TCP";
    TargetRow* busy = list.FindOrAppend(0x7F000001);
    busy->status = "Busy";
    ASSERT_TRUE(list.Save());

    std::string text;
    ReadRegString("TargetList", "Target0", "", text, HIVE_USER);
    EXPECT_EQ(text, "10.0.0.7 80ABh 0038h 255 N 65535 1");
    ReadRegString("TargetList", "Target1", "", text, HIVE_USER);
    EXPECT_EQ(text, "192.168.1.20 0574h 000Dh 5 Y 261 0");
    EXPECT_EQ(ReadRegDword("TargetList", "NumTargets", 0, HIVE_USER), 3u);

    CTargetList loaded;
    loaded.Load();
    ASSERT_EQ(loaded.Rows().size(), 3u);
    EXPECT_EQ(ColumnsOf(loaded.Rows()[0]), (Columns{"10.0.0.7", "80ABh", "0038h", "255", "X", "UDP", ""}));
    EXPECT_EQ(ColumnsOf(loaded.Rows()[1]),
              (Columns{"192.168.1.20", "0574h", "000Dh", "5", "261", "TCP", ""}));
    // A row without a protocol (a busy probe) comes back as TCP.
    EXPECT_EQ(ColumnsOf(loaded.Rows()[2]), (Columns{"127.0.0.1", "0000h", "0000h", "0", "X", "TCP", ""}));
    EXPECT_FALSE(loaded.Changed());
}

TEST_F(TargetListTest, HandWrittenRowsAreTakenOnlyWhenAllTenFieldsConvertAndFit)
{
    struct Case
    {
        const char* saved;
        bool taken;
    };
    const Case cases[] = {
        {"10.0.0.7 80ABh 0038h 255 N 65535 0", true},
        {"10.0.0.7   80abh\t0038h 255 N 65535 1 trailing words", true}, // as scanf reads it
        {"10.0.0.7 80ABh 0038h 255 Y 65535 1", true},
        {"", false},
        {"10.0.0 80ABh 0038h 255 N 65535 0", false},        // three address bytes
        {"256.0.0.7 80ABh 0038h 255 N 65535 0", false},     // an address byte over 255
        {"10.0.0.7 80AB 0038h 255 N 65535 0", false},       // no h after the device ID
        {"10.0.0.7 1FFFFh 0038h 255 N 65535 0", false},     // a device ID over FFFFh
        {"10.0.0.7 80ABh 0038h 70000 N 65535 0", false},    // a small ID over 65535
        {"10.0.0.7 80ABh 0038h 255 N 4294967297 0", false}, // would wrap to 1 in 32 bits
        {"10.0.0.7 80ABh 0038h -1 N 65535 0", false},
        {"10.0.0.7 80ABh 0038h 255 N 65535", false}, // nine fields
        {"10.0.0.7 80ABh 0038h 255 N", false},
        {"%s%s%s%n 80ABh 0038h 255 N 65535 0", false}, // a format's text, read as text
    };
    for (const Case& c : cases)
        EXPECT_EQ(TargetRow::FromSavedText(c.saved).has_value(), c.taken) << c.saved;

    const auto row = TargetRow::FromSavedText("10.0.0.7   80abh\t0038h 255 N 65535 1 trailing words");
    ASSERT_TRUE(row);
    EXPECT_EQ(ColumnsOf(*row), (Columns{"10.0.0.7", "80ABh", "0038h", "255", "X", "UDP", ""}));
    EXPECT_EQ(TargetRow::FromSavedText("10.0.0.7 80ABh 0038h 255 Y 65535 1")
                  ->ColumnText(TARGET_COLUMN_LARGE_DEST_ID),
              "65535");
}

TEST_F(TargetListTest, ABadRowIsSkippedAndTheOthersAreKept)
{
    const auto rows =
        Load({"10.0.0.1 0001h 0002h 3 N 65535 0", "garbage", "10.0.0.2 0004h 0005h 6 Y 7 1"}, 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][TARGET_COLUMN_ADDRESS], "10.0.0.1");
    EXPECT_EQ(rows[1][TARGET_COLUMN_ADDRESS], "10.0.0.2");
}

TEST_F(TargetListTest, AHugeSavedCountReadsNoMoreThanTheListHolds)
{
    const auto rows = Load({"10.0.0.1 0001h 0002h 3 N 65535 0"}, 0xFFFFFFFF);
    EXPECT_EQ(rows.size(), 1u);
    const auto fewer = Load({"10.0.0.1 0001h 0002h 3 N 65535 0", "10.0.0.2 0001h 0002h 3 N 65535 0"}, 1);
    EXPECT_EQ(fewer.size(), 1u);
}

TEST_F(TargetListTest, TheListStopsGrowingAtItsBound)
{
    CTargetList list;
    for (uint32_t i = 0; i < CTargetList::kMaxRows; ++i)
        ASSERT_NE(list.FindOrAppend(0x0A000000 + i), nullptr);
    EXPECT_EQ(list.FindOrAppend(0x0B000000), nullptr);
    EXPECT_NE(list.FindOrAppend(0x0A000000), nullptr); // a known address is still found
    EXPECT_EQ(list.Rows().size(), CTargetList::kMaxRows);
}

TEST_F(TargetListTest, ColumnTitlesAreTheListsOwn)
{
    const std::vector<std::string> titles = {"IP Address",  "Device ID", "Vendor ID", "Shrt DestID",
                                             "Long DestID", "Prot",      "Status"};
    for (int c = 0; c < TARGET_COLUMN_COUNT; ++c)
        EXPECT_EQ(TargetRow::ColumnTitle(c), titles[static_cast<size_t>(c)]);
}
} // namespace
