#include "BridgeRange.h"
#include "PortStatusFixture.h"
#include "StringPrintf.h"
#include "VavozChannelsLogic.h"
#include "VavozFillTool.h"

#include <gtest/gtest.h>

namespace
{
using Channels = CVavozChannelsLogic;
using Fill = CVavozFillTool;

TEST(BridgeRange, OffsetAndCountAreCheckedWithoutWrapping)
{
    struct Case
    {
        uint64_t offset, count, size;
        bool fits;
    };
    const Case cases[] = {
        {0xFF000, 0x1000, 0x100000, true},
        {0xFF001, 0x1000, 0x100000, false},
        {0xFFFFF001, 0x1000, 0x100000, false},
        {1, 0xFFFFFFFF, 4096, false},
        {0, 4096, 4096, true},
        {4096, 0, 4096, true},
        {0, 4097, 4096, false},
        {~0ull, 2, ~0ull, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBridgeRange::Fits(c.offset, c.count, c.size), c.fits)
            << std::hex << c.offset << " " << c.count;
}

TEST(BridgeFillTool, RangeChecksGiveTheirMessages)
{
    struct Case
    {
        const char* start;
        const char* count;
        const char* message;
        Fill::Field field;
    };
    const Case cases[] = {
        {"4095", "2", "Selected start fill offset and number of bytes to fill would cause overflow.",
         Fill::Field::Count},
        {"4096", "1", "Start fill offset too large.", Fill::Field::Start},
        {"1", "FFFFFFFFh", "Selected start fill offset and number of bytes to fill would cause overflow.",
         Fill::Field::Count},
        {"x", "1", "Invalid start fill offset.", Fill::Field::Start},
        {"0", "?", "Invalid number of bytes to fill.", Fill::Field::Count},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> buffer(4096, 0x55);
        const Fill::Result result = Fill::FillByte(buffer, c.start, c.count, 0);
        EXPECT_FALSE(result.ok) << c.start;
        EXPECT_EQ(result.message, c.message) << c.start;
        EXPECT_EQ(result.field, c.field) << c.start;
        EXPECT_EQ(buffer, std::vector<uint8_t>(4096, 0x55));
    }
}

TEST(BridgeFillTool, PatternsAreReadInPairsAndRepeated)
{
    struct Case
    {
        const char* text;
        std::vector<uint8_t> pattern;
        const char* shown;
    };
    const Case cases[] = {
        {"A", {0x0A}, "0A "},
        {"1 2 3", {0x12}, "12 "},
        {"de ad-be", {0xDE, 0xAD, 0xBE}, "DE AD BE "},
        {"zz", {}, ""},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> buffer(8, 0);
        std::string text = c.text;
        EXPECT_TRUE(Fill::FillPattern(buffer, "2", "5", text).ok);
        EXPECT_EQ(text, c.shown);
        for (uint32_t i = 0; i < 8; ++i)
        {
            const uint8_t expected =
                (i >= 2 && i < 7 && !c.pattern.empty()) ? c.pattern[(i - 2) % c.pattern.size()] : 0;
            EXPECT_EQ(buffer[i], expected) << c.text << " at " << i;
        }
    }
    EXPECT_EQ(Fill::ParsePattern(std::string(600, '7')).size(), Fill::kMostPatternBytes);
}

TEST(BridgeChannels, StatusTextAndQueueArithmetic)
{
    EXPECT_EQ(Channels::StatusText(1u << 21, 0), "RUN");
    EXPECT_EQ(Channels::StatusText(1u << 21, 2), "SUSP");
    EXPECT_EQ(Channels::StatusText(1u << 22, 0), "ERROR");
    EXPECT_EQ(Channels::StatusText(0, 2), "IDLE");
    struct Case
    {
        uint32_t low, high, code, rd, wr;
        bool inbound;
        uint64_t entryBytes, entries, start, end, freeCount;
    };
    const Case cases[] = {
        // equal pointers: an outbound status queue is all free, an inbound queue has none
        {0x1000007F, 0x2, 1, 5, 5, false, 64, 32, 0x210000040, 0x210000040 + 32 * 64 - 1, 32},
        {0x1000007F, 0x2, 1, 5, 5, true, 8, 32, 0x210000040, 0x210000040 + 32 * 8 - 1, 0},
        {0, 0, 0x13, 3, 10, false, 64, 128, 0, 128 * 64 - 1, 121}, // code masked to 3
        {0, 0, 0, 0xFFF80009, 2, true, 64, 16, 0, 16 * 64 - 1, 7}, // pointers masked to 19 bits
    };
    for (const Case& c : cases)
    {
        const Channels::Queue q =
            Channels::DecodeQueue(c.low, c.high, c.code, c.rd, c.wr, c.entryBytes, c.inbound);
        EXPECT_EQ(q.entries, c.entries);
        EXPECT_EQ(q.start, c.start);
        EXPECT_EQ(q.end, c.end);
        EXPECT_EQ(q.freeDescriptors, c.freeCount);
    }
    EXPECT_EQ(Channels::NextDescriptor(0x1234567F, 0x9), 0x912345660ull);
}

class BridgeChannelRegisters : public PortStatusFixture
{
protected:
    Channels Window(Channels::Kind kind, int pe)
    {
        Channels logic(kind, Hal(), model, Connected(), UseRoutingTables());
        logic.SetTarget(&PE(pe));
        return logic;
    }
    bool Wrote(uint32_t offset)
    {
        const std::string prefix = "RegisterWrite " + StringPrintf("%x", offset);
        for (const std::string& call : bridge.Calls())
            if (call.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
};

// Rows read the registers at the bridge's documented offsets (typed from its register map).
TEST_F(BridgeChannelRegisters, RowsShowWhatTheBridgeHolds)
{
    // Block-DMA channel 2, idle.
    const uint32_t dma = 0x53000;
    const std::pair<uint32_t, uint32_t> dmaWords[] = {
        {dma + 0x00, 9},          {dma + 0x04, 4},   {dma + 0x0C, 0x19},       {dma + 0x14, 0},
        {dma + 0x24, 0xABCD0031}, {dma + 0x28, 0x1}, {dma + 0x2C, 0x00100040}, {dma + 0x30, 0},
        {dma + 0x34, 2},          {dma + 0x38, 7},   {dma + 0x3C, 3}};
    for (const auto& [offset, value] : dmaWords)
        SetRegister(0, offset, value);
    Channels logic = Window(Channels::Kind::Dma, 0);
    logic.Refresh();
    EXPECT_EQ(logic.Title(), "DMA Registers - Node 1");
    const std::vector<std::string> expected = {
        "IDLE",         "5",   "4",        "9",        "1",  "1",  "0", "0", "1",
        "1_ABCD_0020h", "40h", "10_0040h", "10_103Fh", "4h", "3h", "7h"};
    EXPECT_EQ(logic.Row(2), expected);

    // Outbound messaging channel 1: its flags at 6100Ch + 1000h, the status queue at 61040h + 1000h.
    const uint32_t tx = 0x62000;
    SetRegister(0, tx + 0x0C, 0x02);
    SetRegister(0, tx + 0x14, 1u << 21);
    SetRegister(0, tx + 0x40, 0x80);
    Channels txLogic = Window(Channels::Kind::MsgTx, 0);
    txLogic.Refresh();
    ASSERT_EQ(txLogic.Row(1).size(), 16u);
    EXPECT_EQ(txLogic.Row(1)[0], "RUN");
    EXPECT_EQ((std::vector<std::string>(txLogic.Row(1).begin() + 4, txLogic.Row(1).begin() + 9)),
              (std::vector<std::string>{"0", "0", "0", "1", "0"}));
    EXPECT_EQ(txLogic.Row(1)[9], "Unavailable while channel is active.");
    EXPECT_EQ(txLogic.Row(1)[11], "80h");

    // Inbound channel 3: free queue at 61200h, received queue at 61300h (size code last).
    const uint32_t rx = 0x3000;
    SetRegister(0, 0x61200 + rx, 0x4000);
    SetRegister(0, 0x61208 + rx, 1);
    SetRegister(0, 0x6120C + rx, 2);
    SetRegister(0, 0x61210 + rx, 6);
    SetRegister(0, 0x61314 + rx, 2);
    Channels rxLogic = Window(Channels::Kind::MsgRx, 0);
    rxLogic.Refresh();
    const std::vector<std::string> rxRow = {"IDLE", "20h", "4000h", "40FFh", "1Ch", "2h", "6h",
                                            "40h",  "0h",  "FFFh",  "0h",    "0h",  "0h"};
    EXPECT_EQ(rxLogic.Row(3), rxRow);
}

TEST_F(BridgeChannelRegisters, ResetSuspendsThenInitialisesARemoteChannel)
{
    const uint32_t dma = 0x52000; // channel 1 of the far bridge
    SetRegister(2, dma + 0x14, 1u << 21);
    SetRegister(2, dma + 0x00, 12);
    SetRegister(2, dma + 0x04, 10);
    Channels logic = Window(Channels::Kind::Dma, 2);
    EXPECT_TRUE(logic.Reset(1));
    EXPECT_EQ(Register(2, dma + 0x14), 0u);
    EXPECT_EQ(Register(2, dma + 0x00), 0u);
    EXPECT_EQ(Register(2, dma + 0x04), 0u);
    EXPECT_EQ(Register(2, dma + 0x08), 2u); // suspended; initialise reads back 0
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(BridgeChannelRegisters, TheDriversChannelsOnTheLocalBridgeAreGuarded)
{
    Channels dma = Window(Channels::Kind::Dma, 0);
    bridge.ClearCalls();
    EXPECT_FALSE(dma.Reset(7));
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{Channels::kDriverChannelText});
    EXPECT_FALSE(Wrote(0x58008));

    prompt.Clear();
    prompt.QueueAnswer(IDNO);
    Channels tx = Window(Channels::Kind::MsgTx, 0);
    EXPECT_FALSE(tx.Reset(0));
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{Channels::kDriverOwnedQuestion});
    EXPECT_FALSE(Wrote(0x61008));

    prompt.QueueAnswer(IDYES);
    Channels rx = Window(Channels::Kind::MsgRx, 0);
    EXPECT_TRUE(rx.Reset(2));
    EXPECT_EQ(Register(0, 0x63240), 2u);
}
} // namespace
