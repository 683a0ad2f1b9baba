// The packet list file and the grids' cell notation, against files and texts typed by hand.
#include "PacketFile.h"
#include "IDT_Gen2_PacketGenDlgLogic.h"
#include "PacketGridLogic.h"
#include "RIOPacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PacketFile, ReadsHandWrittenFilesAndRejectsDamagedOnes)
{
    struct Case
    {
        const char* name;
        std::string text;
        CPacketFile::Error error;
        std::vector<std::string> entries;
        size_t badLine;
    };
    const std::string header = "Tarnwick Packet File\nV1.0\n";
    const std::vector<Case> cases = {
        {"two packets",
         header + "00080100 0800FF00 0060A552\n004A0201 0034BEEF 162B0000\n",
         CPacketFile::kOk,
         {"00080100 0800FF00 0060A552", "004A0201 0034BEEF 162B0000"},
         0},
        {"written on Windows",
         "Tarnwick Packet File\r\nV1.0\r\n00001D0F\r\n",
         CPacketFile::kOk,
         {"00001D0F"},
         0},
        {"no last line feed, blank lines", header + "\n  \n00001D0F", CPacketFile::kOk, {"00001D0F"}, 0},
        {"header only", header, CPacketFile::kOk, {}, 0},
        {"empty", "", CPacketFile::kNoTitle, {}, 0},
        {"other title", "Tarnwick Packet Files\nV1.0\n", CPacketFile::kBadTitle, {}, 0},
        {"title only", "Tarnwick Packet File\n", CPacketFile::kNoVersion, {}, 0},
        {"other version", "Tarnwick Packet File\nV1.1\n00001D0F\n", CPacketFile::kBadVersion, {}, 0},
        {"not hexadecimal", header + "00001D0F\n0000XD0F\n", CPacketFile::kBadEntry, {}, 4},
        {"half a byte", header + "00001D0\n", CPacketFile::kBadEntry, {}, 3},
        {"more than an image", header + std::string(2 * 1025, 'A') + "\n", CPacketFile::kBadEntry, {}, 3},
        {"too large", header + std::string(CPacketFile::kMaxFileBytes, 'A'), CPacketFile::kTooLarge, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> entries = {"stale"};
        size_t badLine = 0;
        EXPECT_EQ(CPacketFile::Parse(c.text, entries, &badLine), c.error);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(badLine, c.badLine);
    }
    EXPECT_EQ(CPacketFile::ErrorText(CPacketFile::kBadVersion, 0), "Invalid packet file format. [4]");
    EXPECT_NE(CPacketFile::ErrorText(CPacketFile::kBadEntry, 4).find("Line 4"), std::string::npos);
}

TEST(PacketFile, EntriesRoundTripThroughTheFile)
{
    const uint8_t image[13] = {0x00, 0x08, 0x01, 0x00, 0x08, 0x00, 0xFF, 0x00, 0x00, 0x60, 0xA5, 0x52, 0x7E};
    const std::string entry = CPacketFile::EntryText(image, sizeof image);
    EXPECT_EQ(entry, "00080100 0800FF00 0060A552 7E");
    const std::string text = CPacketFile::Format({entry, "00001D0F"});
    EXPECT_EQ(text, "Tarnwick Packet File\nV1.0\n00080100 0800FF00 0060A552 7E\n00001D0F\n");
    std::vector<std::string> entries;
    ASSERT_EQ(CPacketFile::Parse(text, entries), CPacketFile::kOk);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(CPacketFile::EntryBytes(entries[0]), std::vector<uint8_t>(image, image + sizeof image));
    // Other characters are skipped, and an image is at most 1024 bytes.
    EXPECT_EQ(CPacketFile::EntryBytes("0a-1B zz 2"), (std::vector<uint8_t>{0x0A, 0x1B}));
    EXPECT_EQ(CPacketFile::EntryBytes(std::string(3000, 'F')).size(), 1024u);
}

TEST(PacketFill, PatternsRepeatOverTheData)
{
    using Logic = CIDT_Gen2_PacketGenDlgLogic;
    EXPECT_EQ(Logic::FillPattern("A"), (std::vector<uint8_t>{0x0A}));
    EXPECT_EQ(Logic::FillPattern("de ad-be"), (std::vector<uint8_t>{0xDE, 0xAD, 0xBE}));
    EXPECT_EQ(Logic::PatternText({0xDE, 0x0A}), "DE 0A ");
    EXPECT_EQ(Logic::Fill({0x01, 0x02}, 5), (std::vector<uint8_t>{1, 2, 1, 2, 1}));
    EXPECT_EQ(Logic::FillPattern(std::string(600, '7')).size(), 256u);
}

TEST(PacketGridCells, ShownValuesReadBackAsTheSameNumber)
{
    CRIOPacket packet;
    packet.SetFormat(5, 1); // NWRITE with 16-bit IDs: 16-bit cells and a data field
    packet.Field(kFieldTransaction).SetValue(4);
    packet.Field(kFieldSize).SetValue(11);
    struct Case
    {
        int32_t id;
        uint32_t value;
        const char* shown;
    };
    // "001D" read as decimal would be 1D refused, "001B" as binary 1: the suffix keeps them hexadecimal.
    const Case cases[] = {{kFieldDestId16, 0x001D, "001Dh"},
                          {kFieldSrcId16, 0x001B, "001Bh"},
                          {kFieldSourceTid, 0x10, "10h"},
                          {kFieldPriority, 1, "1h"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        CRIOPacketField& field = packet.Field(c.id);
        field.SetValue(c.value);
        const std::string shown = CPacketGridLogic::ValueText(field);
        EXPECT_EQ(shown, c.shown);
        field.SetValue(0);
        ASSERT_TRUE(CPacketGridLogic::SetValueText(field, shown));
        EXPECT_EQ(field.GetValue(), c.value);
        // What the user types without a suffix is the hexadecimal the cell shows.
        ASSERT_TRUE(CPacketGridLogic::SetValueText(field, std::string(shown, 0, shown.size() - 1)));
        EXPECT_EQ(field.GetValue(), c.value);
    }
    // A trailing D or B is a digit of the hexadecimal the cell shows.
    EXPECT_TRUE(CPacketGridLogic::SetValueText(packet.Field(kFieldDestId16), "29d"));
    EXPECT_EQ(packet.Field(kFieldDestId16).GetValue(), 0x29Du);
    EXPECT_FALSE(CPacketGridLogic::SetValueText(packet.Field(kFieldDestId16), "xyz"));

    // Data wider than 32 bits belongs to the data editor; the cell neither shows nor takes it.
    CRIOPacketField& data = packet.Field(kFieldData);
    ASSERT_GT(data.GetWidth(), 32);
    std::vector<uint8_t> before;
    packet.GetData(before);
    EXPECT_EQ(CPacketGridLogic::ValueText(data), "See below");
    EXPECT_FALSE(CPacketGridLogic::SetValueText(data, "1122334455h"));
    std::vector<uint8_t> after;
    packet.GetData(after);
    EXPECT_EQ(after, before);

    // The 66-bit Address reads back whole.
    CRIOPacketField& address = packet.Field(kFieldAddress);
    ASSERT_TRUE(CPacketGridLogic::SetValueText(address, "2ABCDEF0123456780h"));
    EXPECT_EQ(CPacketGridLogic::ValueText(address), "2ABCDEF0123456780h");
}

TEST(PacketGridCells, TraceHeadingsCountTheComparedBits)
{
    CRIOPacket packet;
    packet.SetFormat(5, 0);
    packet.Field(kFieldTransaction).SetValue(4);
    packet.Field(kFieldSize).SetValue(11);
    const CRIOPacketField& data = *packet.FindField(kFieldData);
    const int32_t offset = packet.BitOffsetOf(kFieldData);
    ASSERT_EQ(offset, 80);
    EXPECT_EQ(CPacketGridLogic::TraceHeading(data, offset), "Data\n[64]");
    packet.Field(kFieldWdptr).SetValue(1); // 16 bytes: bits 80 to 207
    EXPECT_EQ(CPacketGridLogic::TraceHeading(*packet.FindField(kFieldData), offset), "Data\n[128(80)]");
    const CRIOPacketField& crc = *packet.FindField(kFieldCrc);
    EXPECT_EQ(CPacketGridLogic::TraceHeading(crc, packet.BitOffsetOf(kFieldCrc)), "CRC\n[16(0)]");
    EXPECT_TRUE(CPacketGridLogic::Excluded(crc, packet.BitOffsetOf(kFieldCrc)));
    EXPECT_EQ(CPacketGridLogic::TraceHeading(packet.Field(kFieldAddress), 0), "Address");
}
