#include "XMLHelper.h"
#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace
{
// One document with a child per case; the element text is the case's text.
pugi::xml_node Parent(CXMLHelper& xml, const std::string& body)
{
    std::string error;
    EXPECT_TRUE(xml.LoadText("<Root Version=\"1.3\">" + body + "</Root>", error)) << error;
    return xml.GetDocumentElement();
}
} // namespace

TEST(XMLHelper, ChildNumbersMustFillTheWholeText)
{
    struct Case
    {
        const char* text;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {
        {"0x1F", true, 31},       {"31", true, 31}, {"0X1F", false, 0},       {" 0x1F ", true, 31},
        {"31abc", false, 0},      {"-5", true, -5}, {"0xFFFFFFFF", true, -1}, {"0x100000000", false, 0},
        {"2147483648", false, 0}, {"", false, 0},   {"0x", false, 0},
    };
    for (const Case& c : cases)
    {
        CXMLHelper xml;
        const pugi::xml_node parent = Parent(xml, std::string("<N>") + c.text + "</N>");
        int32_t value = 0;
        EXPECT_EQ(CXMLHelper::GetChildInt(parent, "N", value), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(XMLHelper, UnsignedAndWordRefuseSignsAndValuesTooWide)
{
    CXMLHelper xml;
    const pugi::xml_node parent = Parent(xml, "<A>-1</A><B>4294967295</B><C>70000</C><D>65535</D>");
    uint32_t u = 0;
    uint16_t w = 0;
    EXPECT_FALSE(CXMLHelper::GetChildUInt(parent, "A", u));
    EXPECT_TRUE(CXMLHelper::GetChildUInt(parent, "B", u));
    EXPECT_EQ(u, 4294967295u);
    EXPECT_FALSE(CXMLHelper::GetChildWord(parent, "C", w));
    EXPECT_TRUE(CXMLHelper::GetChildWord(parent, "D", w));
    EXPECT_EQ(w, 65535);
    EXPECT_FALSE(CXMLHelper::GetChildUInt(parent, "Missing", u));
}

TEST(XMLHelper, AttributeNumbersFollowTheHexadecimalFlag)
{
    CXMLHelper xml;
    const pugi::xml_node root = Parent(xml, "<E A=\"1F\" B=\" 12\" C=\"12\"/>").child("E");
    int32_t value = 0;
    EXPECT_TRUE(CXMLHelper::GetAttributeInt(root, "A", value, true));
    EXPECT_EQ(value, 31);
    EXPECT_FALSE(CXMLHelper::GetAttributeInt(root, "A", value, false));
    EXPECT_FALSE(CXMLHelper::GetAttributeInt(root, "B", value, false)); // attributes are not trimmed
    EXPECT_TRUE(CXMLHelper::GetAttributeInt(root, "C", value, false));
    EXPECT_EQ(value, 12);
    EXPECT_FALSE(CXMLHelper::GetAttributeInt(root, "Missing", value, false));
}

TEST(XMLHelper, ElementTextJoinsDescendantsAndDropsSurroundingBlanks)
{
    CXMLHelper xml;
    const pugi::xml_node parent =
        Parent(xml, "<Name> Foo <b>bar</b> &amp; <![CDATA[<x>]]> </Name><Name>second</Name>");
    std::string text;
    ASSERT_TRUE(CXMLHelper::GetChildText(parent, "Name", text));
    EXPECT_EQ(text, "Foo bar & <x>"); // the first of two children counts
    EXPECT_FALSE(CXMLHelper::GetChildText(parent, "Other", text));
}

TEST(XMLHelper, DeeplyNestedTextIsReadWithoutExhaustingTheStack)
{
    constexpr int kDepth = 300000;
    std::string body = "<Name>";
    for (int i = 0; i < kDepth; ++i)
        body += "<a>";
    body += "deep";
    for (int i = 0; i < kDepth; ++i)
        body += "</a>";
    CXMLHelper xml;
    const pugi::xml_node parent = Parent(xml, body + "tail</Name>");
    std::string text;
    ASSERT_TRUE(CXMLHelper::GetChildText(parent, "Name", text));
    EXPECT_EQ(text, "deeptail");
}

TEST(XMLHelper, ListItemsNameTheirMissingChildOnly)
{
    CScriptedPrompt prompt;
    CXMLHelper xml;
    const pugi::xml_node parent = Parent(xml, "<Item><V>7</V></Item><Item><W>x</W></Item>");
    const XmlNodeList list = CXMLHelper::SelectChildNodes(parent, "Item");
    int32_t length = 0;
    int32_t value = 0;
    std::string text;
    ASSERT_TRUE(CXMLHelper::GetNodeListLength(&list, length));
    EXPECT_EQ(length, 2);
    EXPECT_FALSE(CXMLHelper::GetNodeListLength(nullptr, length));
    EXPECT_TRUE(CXMLHelper::GetListItemChildInt(&list, 0, "V", value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(CXMLHelper::GetListItemChildText(&list, 2, "V", text));
    EXPECT_FALSE(CXMLHelper::GetListItemChildText(&list, -1, "V", text));
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_FALSE(CXMLHelper::GetListItemChildInt(&list, 1, "V", value));
    EXPECT_FALSE(CXMLHelper::GetListItemChildInt(&list, 1, "W", value)); // there, but no number
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"Bad V", "Bad W"}));
}

TEST(XMLHelper, RootCheckNeedsTheNameAndAVersion)
{
    std::string version;
    CXMLHelper xml;
    std::string error;
    ASSERT_TRUE(xml.LoadText("<Root Version=\"1.3\"/>", error));
    EXPECT_TRUE(xml.CheckDocumentVersion("Root", version));
    EXPECT_EQ(version, "1.3");
    EXPECT_FALSE(xml.CheckDocumentVersion("root", version));
    ASSERT_TRUE(xml.LoadText("<Root/>", error));
    EXPECT_FALSE(CXMLHelper::CheckRootElement(xml.GetDocumentElement(), "Root", version));
}

TEST(XMLHelper, ParseErrorsCarryTheLineAndEntitiesAreNotFetched)
{
    CXMLHelper xml;
    std::string error;
    EXPECT_FALSE(xml.LoadText("<a>\n<b>\n</a>", error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    const std::string external = "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><a>&e;</a>";
    if (xml.LoadText(external, error))
    {
        EXPECT_EQ(CXMLHelper::GetNodeText(xml.GetDocumentElement()), "&e;"); // left as written
    }
    EXPECT_TRUE(xml.LoadText("<?xml version=\"1.0\"?><!-- nothing -->", error));
    EXPECT_FALSE(xml.GetDocumentElement());
}

// References the parser turns into NUL, zeros written out or numbers that wrap round 32 bits, against
// references to characters and texts that are no references at all.
TEST(XMLHelper, ReferencesToNulAreFoundBeforeTheParse)
{
    struct Case
    {
        const char* text;
        bool nul;
    };
    const Case cases[] = {
        {"a&#0;z", true},        {"&#x0;", true},         {"&#00000000000000;", true},
        {"&#4294967296;", true}, {"&#x100000000;", true}, {"&#65;&#0;", true},
        {"&#65;", false},        {"&#x1F;", false},       {"&#4294967297;", false},
        {"&#X0;", false},        {"&#;", false},          {"&#0", false},
        {"no reference", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CXMLHelper::RefersToNul(c.text), c.nul) << c.text;
    }
}
