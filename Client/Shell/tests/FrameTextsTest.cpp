#include "FrameTexts.h"
#include "FrameCommands.h"
#include "MakerWebAddress.h"

#include "ConnectionKind.h"
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

TEST(FrameTexts, DialogKindsMapToTransports)
{
    const struct
    {
        int32_t dialogKind;
        int32_t transport;
    } cases[] = {{1, 0}, {2, 3}, {3, 0}, {4, 3},  {5, 4},   {6, 5},
                 {7, 6}, {8, 6}, {9, 7}, {0, -1}, {10, -1}, {-1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(TransportKindForDialog(c.dialogKind), c.transport) << c.dialogKind;
}

TEST(FrameTexts, ConnectionPaneNamesTheLink)
{
    const struct
    {
        int32_t dialogKind;
        uint32_t parameter;
        uint16_t i2c;
        const char* text;
    } cases[] = {
        {1, 0x0A000001, 0, "10. 0. 0. 1"},
        {4, 0xC0A80164, 0, "192.168. 1.100"},
        {2, 0x7F000001, 0, "127. 0. 0. 1"},
        {5, 3, 0, "Serial Connection"},
        {6, 0, 0, "JTAG Connection"},
        {7, 0, 0x5A, "I2C 0x5A"},
        {8, 0, 0x3, "I2C 0x03"},
        {9, 0, 0, "Tsi721 Eval Board"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectionPaneText(c.dialogKind, c.parameter, c.i2c), c.text);
    EXPECT_EQ(NotConnectedText(), "Not Connected");
    EXPECT_EQ(TransportTypeText(8), "TT=Small");
    EXPECT_EQ(TransportTypeText(16), "TT=Large");
}

TEST(FrameTexts, OnlyServersBelowTwoEightAreWarned)
{
    EXPECT_EQ(ServerVersionWarning(2, 7),
              "Warning.  You are connecting to a server that is not fully compatible with this version of "
              "Tarnwick.\r\n\r\nServer Version: 2.7    Minimum Required Version: 2.8\r\n\r\nSome Tarnwick "
              "features may not be supported by the server.");
    EXPECT_NE(ServerVersionWarning(1, 9), "");
    EXPECT_EQ(ServerVersionWarning(2, 8), "");
    EXPECT_EQ(ServerVersionWarning(3, 0), ""); // compared as a pair: 3.0 is newer though 0 < 8
    EXPECT_EQ(ServerVersionWarning(255, 255), "");
}

TEST(FrameTexts, VersionAndGroupNames)
{
    EXPECT_EQ(AboutVersionText(), "V4.1.003.0378");
    EXPECT_EQ(ProbeGroupName(1), "Tarnwick Probe 1");
    EXPECT_EQ(ProbeGroupName(0x0201), "Tarnwick Probe 2.1");
    EXPECT_EQ(ProbeGroupName(0x0200), "Tarnwick Probe 2.0");
    EXPECT_EQ(MapSizeText(640, 480), "640 x 480");
}

TEST(FrameTexts, MakerWebHostNameOnlyForWebAddresses)
{
    EXPECT_EQ(MakerWebHostName("https://www.hollisden.com/"), "www.hollisden.com");
    EXPECT_EQ(MakerWebHostName("http://example.org:8080/x"), "example.org");
    EXPECT_EQ(MakerWebHostName("https://example.org"), "example.org");
    EXPECT_EQ(MakerWebHostName("file:///etc/passwd"), "");
    EXPECT_EQ(MakerWebHostName("www.hollisden.com"), "");
}

TEST(FrameTexts, MenusHoldNoSecondWindowCommand)
{
    std::vector<int32_t> ids;
    const std::function<void(const std::vector<MenuEntry>&)> walk = [&](const std::vector<MenuEntry>& items)
    {
        for (const MenuEntry& item : items)
            item.kind == MenuEntry::Kind::SubMenu ? walk(item.items) : ids.push_back(item.id);
    };
    walk(FrameMenus());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 57613), 0);
    for (int32_t id : {57600, 57601, 57602, 57603, 57604, 130,   133,   32874, 32875, 32876, 32937,
                       33005, 33006, 33074, 33087, 33003, 57664, 33030, 57643, 57644, 57607})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << id;
}
