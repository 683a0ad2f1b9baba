#include "SRecord.h"

#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

TEST(SRecordLine, CountsAddressAndChecksumByTheRecordType)
{
    const uint8_t bytes[] = {0x01, 0x02};
    EXPECT_EQ(MakeSRecordLine(bytes, 2, 0x1000, 2), "S10510000102E7\n");
    EXPECT_EQ(MakeSRecordLine(bytes, 2, 0x1000, 1), "S10510000102E7\n") << "S1 always has two address bytes";
    EXPECT_EQ(MakeSRecordLine(bytes, 2, 0x123456, 3), "S20612345601025A\n");
    EXPECT_EQ(MakeSRecordLine(bytes, 2, 0x12345678, 4), "S307123456780102E1\n");
    EXPECT_EQ(MakeSRecordLine(bytes, 2, 0x1000, 5), "");
    EXPECT_EQ(MakeSRecordLine(bytes, 2, 0x10000, 2), "") << "address wider than S1";
    EXPECT_EQ(MakeSRecordLine(bytes, 2, 0xFFFF, 2), "") << "data past FFFFh";
}

TEST(SRecordFile, WritesRecordsOf16AndTheRecordCount)
{
    const Bytes bytes(20, 0xAB);
    std::ostringstream text;
    ASSERT_TRUE(WriteSRecords(bytes.data(), bytes.size(), text, 0, 2));
    EXPECT_EQ(text.str(), MakeSRecordLine(bytes.data(), 16, 0, 2) +
                              MakeSRecordLine(bytes.data(), 4, 0x10, 2) + "S5030002FA\n");
    EXPECT_EQ(text.str().substr(0, 8), "S1130000");
}

TEST(SRecordFile, RefusesAnImageItsRecordsCannotAddress)
{
    const Bytes bytes(32, 0);
    std::ostringstream text;
    EXPECT_FALSE(WriteSRecords(bytes.data(), bytes.size(), text, 0xFFF0, 2));
    EXPECT_EQ(text.str(), "") << "nothing written";
    std::ostringstream failed;
    failed.setstate(std::ios::badbit);
    EXPECT_FALSE(WriteSRecords(bytes.data(), bytes.size(), failed, 0, 2)) << "a failed write is reported";
}

TEST(SRecordFile, ReadsBackWhatItWroteInEveryWidth)
{
    Bytes bytes(37);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    for (int width : {2, 3, 4})
    {
        std::stringstream text;
        ASSERT_TRUE(WriteSRecords(bytes.data(), bytes.size(), text, 0x40, width));
        CScriptedPrompt prompt;
        Bytes image;
        ASSERT_TRUE(ReadSRecords(text, 1 << 20, image)) << prompt.LastText();
        ASSERT_EQ(image.size(), 0x40 + bytes.size());
        EXPECT_EQ(Bytes(image.begin(), image.begin() + 0x40), Bytes(0x40, 0xFF)) << "uncovered bytes are FFh";
        EXPECT_EQ(Bytes(image.begin() + 0x40, image.end()), bytes);
    }
}

TEST(SRecordFile, TakesCrLfAndSkipsOtherRecordTypes)
{
    std::istringstream text("S00600004844521B\r\nS10502000102F5\r\nS5030001FB\r\nS9030000FC\r\n");
    CScriptedPrompt prompt;
    Bytes image;
    ASSERT_TRUE(ReadSRecords(text, 4096, image)) << prompt.LastText();
    ASSERT_EQ(image.size(), 0x202u);
    EXPECT_EQ(image[0x200], 0x01);
    EXPECT_EQ(image[0x201], 0x02);
}

struct BadText
{
    const char* name;
    const char* text;
    const char* message;
};

class SRecordMalformed : public testing::TestWithParam<BadText>
{
};

TEST_P(SRecordMalformed, StopsWithTheLineNamed)
{
    CScriptedPrompt prompt;
    std::istringstream text(GetParam().text);
    Bytes image{1, 2, 3};
    EXPECT_FALSE(ReadSRecords(text, 0x10000, image));
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(prompt.LastText(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SRecordMalformed,
    testing::Values(
        BadText{"NotS", "S10510000102E7\nX10510000102E7\n",
                "Invalid S Record. Line 2 must begin with 'S'.\n"},
        BadText{"EmptyLine", "\n", "Invalid S Record. Line 1 must begin with 'S'.\n"},
        BadText{"CountNotHex", "S1G510000102E7\n", "Invalid S Record. Line 1 count field is bad.\n"},
        BadText{"CountBelowAddress", "S10210E7\n", "Invalid S Record. Line 1 count field is bad.\n"},
        BadText{"AddressNotHex", "S1051X000102E7\n", "Invalid S Record. Line 1 address field is bad.\n"},
        BadText{"TooShortForAddress", "S105100\n", "Invalid S Record. Line 1 address field is bad.\n"},
        BadText{"ChecksumNotHex", "S10510000102EZ\n", "Invalid S Record. Line 1 checksum field is bad.\n"},
        BadText{"CountMismatch", "S1061000010203\n",
                "Invalid S Record. Line 1 count field does not match number of characters.\n"},
        BadText{"DataNotHex", "S1051000010ZE7\n", "Invalid S Record. Line 1 data byte 1 is bad.\n"},
        BadText{"WrongChecksum", "S10510000102E8\n", "Invalid S Record. Line 1 checksum does not match.\n"},
        // The end is worked out in 64 bits: FFFFFFFFh + 2 data bytes is past the limit, not a wrap to 1.
        BadText{"PastTheLimit", "S307FFFFFFFF0102FC\n",
                "Invalid S Record. Line 1 reaches beyond the largest image allowed.\n"}),
    [](const testing::TestParamInfo<BadText>& info) { return std::string(info.param.name); });
} // namespace
