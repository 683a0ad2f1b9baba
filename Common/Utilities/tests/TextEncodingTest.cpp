#include "TextEncoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, LegacyBytesAreDecodedAndUtf8IsKept)
{
    struct Case
    {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"Gr\xC3\xB6\xC3\x9F"
         "e",
         "Gr\xC3\xB6\xC3\x9F"
         "e"}, // already UTF-8
        {"Gr\xF6\xDF"
         "e",
         "Gr\xC3\xB6\xC3\x9F"
         "e"},                                      // Windows-1252
        {"\x80 \x99", "\xE2\x82\xAC \xE2\x84\xA2"}, // euro sign, trade mark
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},           // overlong UTF-8 is not UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeLegacyText(c.bytes), c.text) << c.bytes;
}

TEST(TextEncoding, XmlTextEscapesSpecialsAndDropsWhatXmlCannotHold)
{
    EXPECT_EQ(EscapeXmlText("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
    EXPECT_EQ(EscapeXmlText(std::string("x\x01y\tz\x1F\r\n", 8)), "xy\tz&#13;\n");
    EXPECT_EQ(EscapeXmlAttribute("a\tb\nc\rd"), "a&#9;b&#10;c&#13;d");
}

TEST(TextEncoding, CommentTextNeverHoldsTwoHyphensInARow)
{
    struct Case
    {
        const char* text;
        const char* comment;
    };
    const Case cases[] = {
        {"a--b", "a- -b"}, {"---", "- - - "}, {"ends-", "ends- "}, {"a & <b>", "a & <b>"}, {"-x-", "-x- "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeXmlCommentText(c.text), c.comment) << c.text;
}

TEST(TextEncoding, LimitingNeverCutsACharacter)
{
    EXPECT_EQ(LimitUtf8Characters("\xC3\xA4\xC3\xB6\xC3\xBC", 2), "\xC3\xA4\xC3\xB6");
    EXPECT_EQ(LimitUtf8Characters("abc", 5), "abc");
}

// The check reads sixteen bytes at a time: a control character is found in the blocks and in the tail
// after them, and the three line and tab characters never count, whatever their place.
TEST(TextEncoding, ControlCharactersAreFoundAtEveryPlace)
{
    for (size_t length = 1; length <= 40; ++length)
    {
        for (size_t at = 0; at < length; ++at)
        {
            for (const char c : {'\x01', '\x1F', '\x00', '\t', '\n', '\r', ' ', '\x7F', '\xC3'})
            {
                std::string text(length, 'a');
                text[at] = c;
                const bool control = uint8_t(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
                EXPECT_EQ(HasXmlControls(text), control)
                    << "length " << length << " at " << at << " char " << int(uint8_t(c));
            }
        }
    }
    EXPECT_FALSE(HasXmlControls(""));
}
