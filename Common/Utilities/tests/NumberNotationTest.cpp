#include "NumberNotation.h"
#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>

namespace
{

constexpr uint32_t kUntouched = 0xDEADBEEF;

std::optional<uint32_t> ParsedDword(const char* text, int shownRadix = 0)
{
    uint32_t value = kUntouched;
    if (!ParseDwordEntry(text, &value, true, shownRadix))
    {
        EXPECT_EQ(value, kUntouched) << text;
        return std::nullopt;
    }
    return value;
}

} // namespace

TEST(NumberNotation, DwordEntries)
{
    struct Case
    {
        const char* text;
        std::optional<uint32_t> value;
    };
    const Case cases[] = {
        {"1_0000", 10000},
        {"1_0000b", 16},
        {"1234_ABCDh", 0x1234ABCD},
        {" 7 F h ", 0x7F},
        {"101", 101},
        {"0", 0},
        {"1", 1},
        {"12d", 12},
        {"FFb", 0xFFB},
        {"ffH", 0xFF},
        {"Ah", 0xA},
        {"c", 0xC},
        {"4294967295", 0xFFFFFFFF},
        {"FFFFFFFFh", 0xFFFFFFFF},
        {"0000_0000_0000_0000_0000_0000_0000_0000_0001b", 1}, // leading zeros are no overflow
        {"FG", std::nullopt},
        {"", std::nullopt},
        {"  _ ", std::nullopt},
        {"h", std::nullopt}, // a lone h holds no digit: no number, not 0
        {"b", 0xB},          // a lone B or D is a hexadecimal digit
        {"D", 0xD},
        {" d ", 0xD},
        {"12hd", std::nullopt},
        {"0x12", std::nullopt},
        {"-1", std::nullopt},
        {"4294967296", std::nullopt}, // too wide: refused, not cut
        {"1_0000_0000h", std::nullopt},
        {"1_0000_0000_0000_0000_0000_0000_0000_0000b", std::nullopt},
    };
    for (const Case& c : cases)
    {
        CScriptedPrompt prompt;
        EXPECT_EQ(ParsedDword(c.text), c.value) << '"' << c.text << '"';
        const std::vector<std::string> expected =
            c.value ? std::vector<std::string>{} : std::vector<std::string>{"Invalid data entry."};
        EXPECT_EQ(prompt.Texts(), expected) << '"' << c.text << '"';
    }
}

TEST(NumberNotation, QuietParseShowsNothing)
{
    CScriptedPrompt prompt;
    uint64_t value = 7;
    EXPECT_FALSE(ParseQwordEntry("FG", &value, false));
    EXPECT_EQ(value, 7u);
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST(NumberNotation, WideEntriesUseEveryBitAndRefuseMore)
{
    struct Case
    {
        std::string text;
        std::optional<CUInt128> value;
    };
    const CUInt128 allOnes(~0u, ~0u, ~0u, ~0u);
    const std::string ones128(128, '1');
    const std::string binary22 = "1" + std::string(21, '0') + "b";
    const Case cases[] = {
        {"340282366920938463463374607431768211455", allOnes}, // 39 digits
        {"340282366920938463463374607431768211456", std::nullopt},
        {"FFFF_FFFF_FFFF_FFFF_FFFF_FFFF_FFFF_FFFFh", allOnes},
        {"1_0000_0000_0000_0000_0000_0000_0000_0000h", std::nullopt},
        {"1_2345_6789_ABCD_EF01_2345_6789h", CUInt128(0x23456789, 0xABCDEF01, 0x23456789, 0x1)},
        {binary22, CUInt128(1u << 21)},
        {ones128 + "b", allOnes},
        {"1" + ones128 + "b", std::nullopt},
        {"h", std::nullopt},
    };
    CScriptedPrompt prompt;
    for (const Case& c : cases)
    {
        CUInt128 value(99);
        const bool ok = ParseUInt128Entry(c.text, &value, false);
        EXPECT_EQ(ok, c.value.has_value()) << c.text;
        EXPECT_EQ(value, c.value.value_or(CUInt128(99))) << c.text;
    }

    uint64_t q = 0;
    EXPECT_TRUE(ParseQwordEntry("18446744073709551615", &q, false));
    EXPECT_EQ(q, UINT64_MAX);
    EXPECT_FALSE(ParseQwordEntry("18446744073709551616", &q, false));
    EXPECT_FALSE(ParseQwordEntry("1_0000_0000_0000_0000h", &q, false));
}

// A field that shows its value without a suffix reads its text back in the radix it showed.
TEST(NumberNotation, EntriesReadInTheRadixTheyWereShownIn)
{
    struct Case
    {
        const char* text;
        int shownRadix;
        std::optional<uint32_t> value;
    };
    const Case cases[] = {
        {"12D", 16, 0x12D},      {"10B", 16, 0x10B},     {"101", 16, 0x101},
        {"D", 16, 0xD},          {"12h", 16, 0x12},      {"0101", 2, 5},
        {"0101 0000 ", 2, 0x50}, {"12d", 2, 12},         {"FFh", 10, 255},
        {"101b", 10, 5},         {"101", 10, 101},       {"FF", 2, std::nullopt},
        {"b", 10, 0xB},          {"D", 2, 0xD},          {"h", 10, std::nullopt},
        {"h", 16, std::nullopt}, {"", 16, std::nullopt}, {"1_0000_0000", 16, std::nullopt},
    };
    for (const Case& c : cases)
    {
        CScriptedPrompt prompt;
        EXPECT_EQ(ParsedDword(c.text, c.shownRadix), c.value) << c.text << " in " << c.shownRadix;
    }
}

TEST(NumberNotation, FormattedTextsReadBackInEveryRadix)
{
    std::mt19937_64 random(77);
    std::vector<uint64_t> values = {0,     1,     2,          5,          0xB,         0xD,       0x101,
                                    0x10B, 0x12D, 0x80000000, 0xFFFFFFFF, 0x100000000, UINT64_MAX};
    for (int i = 0; i < 40; ++i)
        values.push_back(random() >> (random() % 64));
    CScriptedPrompt prompt;
    for (uint64_t value : values)
        for (int radix : {2, 10, 16})
            for (bool suffix : {true, false})
            {
                // With its suffix the text reads back anywhere; without, in the radix it was shown in.
                const int shownRadix = suffix ? 0 : radix;
                const std::string qText = FormatQwordText(radix, value, 64, suffix);
                uint64_t q = ~value;
                EXPECT_TRUE(ParseQwordEntry(qText, &q, false, shownRadix)) << qText;
                EXPECT_EQ(q, value) << qText;

                const auto low = static_cast<uint32_t>(value);
                const std::string dText = FormatDwordText(radix, low, 32, suffix);
                uint32_t d = ~low;
                EXPECT_TRUE(ParseDwordEntry(dText, &d, false, shownRadix)) << dText;
                EXPECT_EQ(d, low) << dText;
            }
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST(NumberNotation, GroupedHexReadsBack)
{
    std::mt19937_64 random(128);
    for (int i = 0; i < 200; ++i)
    {
        CUInt128 value(static_cast<uint32_t>(random()), static_cast<uint32_t>(random()),
                       static_cast<uint32_t>(random()), static_cast<uint32_t>(random()));
        value >>= static_cast<unsigned>(random() % 128);
        const std::string text = FormatHexUInt128Grouped(value);
        CUInt128 back;
        ASSERT_TRUE(ParseUInt128Entry(text, &back, false)) << text;
        EXPECT_EQ(back, value) << text;

        const uint64_t q = value.Low64();
        uint64_t qBack = 0;
        ASSERT_TRUE(ParseQwordEntry(FormatHexQwordGrouped(q), &qBack, false));
        EXPECT_EQ(qBack, q);
    }
}

TEST(NumberNotation, FormattedTexts)
{
    struct Case
    {
        std::string text, expected;
    };
    const Case cases[] = {
        {FormatDwordText(16, 1, 32, true), "1"},
        {FormatDwordText(16, 2, 32, true), "2h"},
        {FormatDwordText(16, 0x12D, 32, false), "12D"},
        {FormatDwordText(2, 5, 4, true), "0101 b"},
        {FormatDwordText(2, 1, 4, true), "0001 "},
        {FormatDwordText(10, 12, 32, true), "12"},
        {FormatDwordText(8, 12, 32, true), ""},
        {FormatQwordText(2, 0x100000003ull, 36, true), "0001 0000 0000 0000 0000 0000 0000 0000 0011 b"},
        {FormatQwordText(2, 6, 3, true), "110 b"},
        {FormatQwordText(16, 0xFEDCBA9876543210ull, 64, true), "FEDCBA9876543210h"},
        {FormatQwordText(10, UINT64_MAX, 64, true), "18446744073709551615"},
        {FormatWordText(16, 1), "0001h"},
        {FormatWordText(16, 0), "0000h"},
        {FormatWordText(10, 1), "1"},
        {FormatWordText(10, 12), "12d"},
        {FormatWordText(2, 5), "0000 0000 0000 0101 b"},
        {FormatWordText(3, 5), ""},
        {DwordToBinaryText(0x12, 8), "0001 0010 "},
        {DwordToBinaryText(0x12, 6), "01 0010 "},
        {DwordToBinaryText(0x12, 0), ""},
        {FormatHexDwordGrouped(0x12345), "1_2345h"},
        {FormatHexDwordGrouped(0x1234), "1234h"},
        {FormatHexDwordGrouped(0), "0h"},
        {FormatHexDwordGrouped(0x12345678), "1234_5678h"},
        {FormatHexQwordGrouped(0x123456789Aull), "12_3456_789Ah"},
        {FormatHexUInt128Grouped(CUInt128(5)), "5h"},
        {FormatHexUInt128Grouped(CUInt128(0, 0x1F, 0, 0)), "1F_0000_0000h"},
        {FormatHexUInt128Grouped(CUInt128(0, 0, 0, 1)), "1_0000_0000_0000_0000_0000_0000h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST(NumberNotation, RadixDetectionAndValidators)
{
    struct Case
    {
        const char* text;
        int radix;
    };
    const Case cases[] = {{"101", 10}, {"101b", 2}, {"1", 10},  {"FFb", 16}, {"12d", 10},
                          {"12D", 10}, {"10B", 2},  {"Bd", 16}, {"h", 0},    {"H", 0},
                          {"b", 16},   {"D", 16},   {"FG", 0},  {"", 0}};
    for (const Case& c : cases)
    {
        int radix = -1;
        EXPECT_EQ(GetTextRadix(&radix, c.text), c.radix != 0) << c.text;
        EXPECT_EQ(radix, c.radix) << c.text;
    }
    EXPECT_FALSE(IsHexText("h"));
    EXPECT_FALSE(IsDecimalText("d"));
    EXPECT_FALSE(IsBinaryText("2"));
    uint32_t out = 3;
    EXPECT_FALSE(TextToDword(8, "17", &out)); // no radix to convert in
    EXPECT_EQ(out, 3u);
}

// Each converter reads its own radix only: the digits, blanks between them, at most its own suffix.
TEST(NumberNotation, ConvertersOfEachRadixAndWidth)
{
    EXPECT_EQ(BinaryTextToDword("1 01b"), 5u);
    EXPECT_EQ(BinaryTextToDword("101"), 5u);
    EXPECT_EQ(BinaryTextToDword("102"), std::nullopt);
    EXPECT_EQ(BinaryTextToDword("101d"), std::nullopt);
    EXPECT_EQ(BinaryTextToQword(std::string(64, '1') + "B"), UINT64_MAX);
    EXPECT_EQ(BinaryTextToQword(std::string(65, '1')), std::nullopt);
    EXPECT_EQ(BinaryTextToUInt128("1" + std::string(100, '0')), CUInt128(0, 0, 0, 1u << 4));

    EXPECT_EQ(DecimalTextToDword("4294967295d"), UINT32_MAX);
    EXPECT_EQ(DecimalTextToDword("4294967296"), std::nullopt);
    EXPECT_EQ(DecimalTextToDword("12h"), std::nullopt);
    EXPECT_EQ(DecimalTextToQword("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(DecimalTextToUInt128("18446744073709551616D"), CUInt128(0, 0, 1, 0));

    EXPECT_EQ(HexTextToDword("FFb"), 0xFFBu); // a final B is a digit
    EXPECT_EQ(HexTextToDword("7f H"), 0x7Fu);
    EXPECT_EQ(HexTextToDword("FG"), std::nullopt);
    EXPECT_EQ(HexTextToQword("1234_5678_9ABC_DEF0h"), std::nullopt) << "underscores go before conversion";
    EXPECT_EQ(HexTextToQword("123456789ABCDEF0h"), 0x123456789ABCDEF0u);
    EXPECT_EQ(HexTextToUInt128("1" + std::string(32, '0')), std::nullopt);
    EXPECT_EQ(HexTextToUInt128("1" + std::string(24, '0') + "h"), CUInt128(0, 0, 0, 1));

    uint64_t q = 7;
    EXPECT_TRUE(TextToQword(16, "FFFFFFFFFFFFFFFF", &q));
    EXPECT_EQ(q, UINT64_MAX);
    EXPECT_TRUE(TextToQword(2, "11", &q));
    EXPECT_EQ(q, 3u);
    EXPECT_FALSE(TextToQword(10, "FF", &q));
    EXPECT_FALSE(TextToQword(8, "17", &q));
    EXPECT_EQ(q, 3u);
    CUInt128 wide(9);
    EXPECT_TRUE(TextToUInt128(10, "340282366920938463463374607431768211455", &wide));
    EXPECT_EQ(wide, CUInt128(~0u, ~0u, ~0u, ~0u));
    EXPECT_FALSE(TextToUInt128(8, "17", &wide));
    EXPECT_EQ(wide, CUInt128(~0u, ~0u, ~0u, ~0u));
}

TEST(NumberNotation, DefaultBaseStartsHexadecimal)
{
    EXPECT_EQ(GetDefaultBase(), 16);
    SetDefaultBase(10);
    EXPECT_EQ(GetDefaultBase(), 10);
    SetDefaultBase(16);
}
