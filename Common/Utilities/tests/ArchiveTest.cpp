#include "ArchiveReader.h"
#include "ArchiveWriter.h"

#include <gtest/gtest.h>

TEST(Archive, StringLengthPrefixesChangeAtTheirBoundaries)
{
    struct Case
    {
        size_t length;
        std::vector<uint8_t> prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases)
    {
        const std::string text(c.length, 'x');
        CArchiveWriter writer;
        writer.WriteString(text);
        const std::vector<uint8_t>& bytes = writer.Bytes();
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.length;
        CArchiveReader reader(bytes);
        std::string back;
        EXPECT_TRUE(reader.ReadString(back)) << c.length;
        EXPECT_EQ(back, text);
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(Archive, IntegersAreLittleEndian)
{
    CArchiveWriter writer;
    writer.WriteBool(true);
    writer.WriteU32(0x11223344);
    writer.WriteU64(0x0102030405060708ull);
    EXPECT_EQ(writer.Bytes(), (std::vector<uint8_t>{1, 0x44, 0x33, 0x22, 0x11, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(Archive, ShortOrHostileInputFailsForGood)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"length past the end", {0x05, 'a', 'b'}},
        {"32-bit length past the end", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"wide-text marker", {0xFF, 0xFE, 0xFF, 0x00}},
        {"cut inside the prefix", {0xFF, 0x01}},
    };
    for (const Case& c : cases)
    {
        CArchiveReader reader(c.bytes);
        std::string text;
        uint32_t value = 0;
        EXPECT_FALSE(reader.ReadString(text)) << c.what;
        EXPECT_FALSE(reader.ReadU32(value)) << c.what << ": a failed reader stays failed";
        EXPECT_FALSE(reader.Ok());
    }
    const std::vector<uint8_t> count = {0x10, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    CArchiveReader reader(count);
    uint32_t records = 0;
    EXPECT_FALSE(reader.ReadCount(records, 5)) << "16 records of 5 bytes cannot fit in 8";
    const std::vector<uint8_t> badBool = {2};
    CArchiveReader boolReader(badBool);
    bool flag = false;
    EXPECT_FALSE(boolReader.ReadBool(flag));
}
