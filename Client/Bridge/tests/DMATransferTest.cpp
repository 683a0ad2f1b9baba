#include "PortStatusFixture.h"
#include "VavozDMATransferLogic.h"

#include <gtest/gtest.h>

namespace
{
using Transfer = CVavozDMATransferLogic;

class DMATransfer : public PortStatusFixture
{
protected:
    Transfer Window() { return WindowOn<Transfer>(0); }
    std::vector<std::string> Transfers()
    {
        std::vector<std::string> calls;
        for (const std::string& call : bridge.Calls())
            if (call.rfind("SrioRead", 0) == 0 || call.rfind("SrioWrite", 0) == 0)
                calls.push_back(call);
        return calls;
    }
};

TEST_F(DMATransfer, ChecksRunInOrderAndRefuseBeforeAnyTransfer)
{
    struct Case
    {
        int type;
        const char* crf;
        const char* destId;
        const char* count;
        const char* source;
        const char* destination;
        const char* message;
        Transfer::Field field;
    };
    const char* overflow = "Selected destination offset and number of bytes to read would cause overflow.";
    const Case cases[] = {
        {0, "2", "5", "1000h", "0", "0", "Invalid CRF value.  Must be 0 or 1.", Transfer::Field::Crf},
        {0, "1", "5", "1000h", "0", "0", Transfer::kCrfText, Transfer::Field::Crf},
        {0, "0", "100h", "1000h", "0", "0", "Invalid DestID value.  Must be 0..FFh.",
         Transfer::Field::DestId},
        {0, "0", "5", "0", "0", "0", "Invalid NumBytes value.  Must be at least 1.",
         Transfer::Field::NumBytes},
        {0, "0", "5", "x", "0", "0", "Invalid NumBytes value.", Transfer::Field::NumBytes},
        {0, "0", "5", "1000h", "4_0000_0000_0000_0000h", "0",
         "Invalid SRIO Address value.  Must be in the range 0..3_FFFF_FFFF_FFFF_FFFFh.",
         Transfer::Field::Source},
        {0, "0", "5", "1000h", "0", "FF001h", overflow, Transfer::Field::Destination},
        {0, "0", "5", "1000h", "0", "FFFFF001h", overflow, Transfer::Field::Destination},
        {0, "0", "5", "1000h", "0", "?", "Invalid Destination Offset value.", Transfer::Field::Destination},
        {2, "0", "5", "1000h", "FFFFF001h", "0", overflow, Transfer::Field::Source},
        {2, "0", "5", "1000h", "0", "1_0000_0000_0000_0000_0000h",
         "Invalid Destination RIO Address value.  Must be in the range 0..3_FFFF_FFFF_FFFF_FFFFh.",
         Transfer::Field::Destination},
    };
    for (const Case& c : cases)
    {
        Transfer logic = Window();
        logic.SetType(c.type);
        logic.Crf = c.crf, logic.DestId = c.destId, logic.NumBytes = c.count;
        logic.Source = c.source, logic.Destination = c.destination;
        const Transfer::Result result = logic.Execute();
        EXPECT_FALSE(result.ok) << c.message;
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.field, c.field) << c.message;
    }
    EXPECT_TRUE(Transfers().empty());
}

TEST_F(DMATransfer, TheEdgesOfTheRangesAreAccepted)
{
    Transfer logic = Window();
    logic.SetType(0);
    logic.DestId = "5", logic.NumBytes = "1000h", logic.Source = "3_FFFF_FFFF_FFFF_F000h";
    logic.Destination = "FF000h";
    EXPECT_TRUE(logic.Execute().ok);
    EXPECT_EQ(Transfers(), std::vector<std::string>{"SrioRead 5 fffffffffffff000 1000 3"});
    SetDefaultDestIDSize(16);
    Hal().SetUseLongDestIDs(true);
    logic.DestId = "FFFFh";
    EXPECT_TRUE(logic.Execute().ok);
    Hal().SetUseLongDestIDs(false);
}

// Each write type reaches the bridge as its transaction bits (7..6): NWRITE 01b, NWRITE_R 11b, NWRITE_R
// on the last packet only 00b; the priority in bits 3..2.
TEST_F(DMATransfer, WriteTypesPassTheirWriteKinds)
{
    EXPECT_EQ(Transfer::WriteKind(1), RioWriteKind::NwriteRLast);
    EXPECT_EQ(Transfer::WriteKind(2), RioWriteKind::Nwrite);
    EXPECT_EQ(Transfer::WriteKind(3), RioWriteKind::NwriteR);
    Transfer logic = Window();
    for (int type = 1; type <= 3; ++type)
    {
        logic.SetType(type);
        logic.Priority = 1;
        logic.DestId = "7", logic.NumBytes = "10h", logic.Source = "0", logic.Destination = "100h";
        EXPECT_TRUE(logic.Execute().ok);
    }
    EXPECT_EQ(Transfers(),
              (std::vector<std::string>{"SrioWrite 7 000000100 10 4", "SrioWrite 7 000000100 10 44",
                                        "SrioWrite 7 000000100 10 c4"}));
}

// A megabyte written to an endpoint's memory reads back equal byte for byte, and the registers count
// the two descriptors on block-DMA channel 0.
TEST_F(DMATransfer, AMegabyteWrittenThenReadComparesEqual)
{
    Transfer logic = Window();
    ASSERT_EQ(logic.BufferSize(), 0x100000u);
    for (uint32_t i = 0; i < logic.BufferSize(); ++i)
        logic.WriteBuffer()[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
    logic.SetType(3);
    logic.DestId = "21h", logic.NumBytes = "10_0000h", logic.Source = "0", logic.Destination = "1_0000_0000h";
    ASSERT_TRUE(logic.Execute().ok);
    logic.SetType(0);
    EXPECT_EQ(logic.Source, "0h"); // the read direction keeps values of its own
    logic.Source = "1_0000_0000h", logic.Destination = "0", logic.NumBytes = "10_0000h";
    ASSERT_TRUE(logic.Execute().ok);
    EXPECT_EQ(logic.ReadBuffer(), logic.WriteBuffer());
    EXPECT_TRUE(logic.Compare("0", "10_0000h").ok);
    EXPECT_EQ(std::count(logic.Marks().begin(), logic.Marks().end(), 1), 0);
    EXPECT_EQ(Register(0, 0x51000), 2u);
    EXPECT_EQ(Register(0, 0x51004), 2u);

    logic.ReadBuffer()[0x1234] ^= 0xFF;
    logic.ReadBuffer()[0xFFFFF] ^= 1;
    EXPECT_TRUE(logic.Compare("1000h", "F_F000h").ok);
    EXPECT_EQ(std::count(logic.Marks().begin(), logic.Marks().end(), 1), 2);
    EXPECT_EQ(logic.Marks()[0x1234], 1);
    const Transfer::Result wrap = logic.Compare("1", "FFFF_FFFFh");
    EXPECT_EQ(wrap.message,
              "Selected start compare offset and number of bytes to compare would cause overflow.");
    EXPECT_EQ(logic.Compare("10_0000h", "1").message, "Start compare offset too large.");
}

TEST_F(DMATransfer, FailuresAndStoredValues)
{
    bridge.SetDataFails(true);
    Transfer logic = Window();
    logic.SetType(2);
    logic.DestId = "3", logic.NumBytes = "20h", logic.Source = "40h",
    logic.Destination = "2_0000_0000_0000_1000h";
    EXPECT_EQ(logic.Execute().message, "Transaction failed.");
    // The values were kept as asked, for the next window.
    Transfer next = Window();
    EXPECT_EQ(next.Type(), 2);
    EXPECT_EQ(next.Source, "40h");
    EXPECT_EQ(next.Destination, "2_0000_0000_0000_1000h");
    EXPECT_EQ(next.NumBytes, "20h");
    EXPECT_EQ(next.DestId, "3h");
    WriteRegDword("Preferences", "VAVOZ_DMA_XFER_BUFFER_SIZE", 0, HIVE_USER);
    EXPECT_EQ(Window().BufferSize(), Transfer::kSmallestBufferSize);
}
} // namespace
