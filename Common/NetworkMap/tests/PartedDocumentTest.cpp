#include "PartedDocument.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace
{
constexpr CPartedDocument::List kLists[] = {{"PEList", "PE"}, {"EdgeList", "Edge"}};
constexpr int kItems = 16000;

// About 2 MB written by hand: a list of numbered PEs, then a list of numbered edges.
std::string LargeText()
{
    std::string text = "<?xml version=\"1.0\"?>\n<!-- a map -->\n<Root>\n\t<PEList>\n";
    for (int i = 0; i < kItems; ++i)
    {
        text += "\t\t<PE><N>" + std::to_string(i) + "</N><Pad>" + std::string(100, 'a') + "</Pad></PE>\n";
    }
    text += "\t</PEList>\n\t<EdgeList>\n";
    for (int i = 0; i < kItems / 4; ++i)
    {
        text += "\t\t<Edge Id=\"" + std::to_string(i) + "\"/>\n";
    }
    return text + "\t</EdgeList>\n</Root>\n";
}

// What a reader sees: whether the text parsed, and the numbers of the items of each list in turn.
struct Outcome
{
    bool parsed = false;
    std::vector<std::vector<std::string>> lists;
    bool operator==(const Outcome&) const = default;
};

Outcome Read(const CPartedDocument& document, bool parsed)
{
    Outcome outcome{parsed, {}};
    for (pugi::xml_node list = document.Root().first_child(); parsed && list; list = list.next_sibling())
    {
        const bool pes = std::string(list.name()) == "PEList";
        std::vector<std::string> numbers;
        for (pugi::xml_node item : document.Children(list, pes ? "PE" : "Edge"))
        {
            numbers.push_back(pes ? item.child_value("N") : item.attribute("Id").value());
        }
        outcome.lists.push_back(numbers);
    }
    return outcome;
}

Outcome ReadWhole(std::string text)
{
    CPartedDocument document(kLists);
    const bool parsed = document.ParseWhole(text.data(), text.size());
    return Read(document, parsed);
}

// text with `insert` put before the start tag of PE number `item`.
std::string InsertedBefore(std::string text, int item, const std::string& insert)
{
    const size_t at = text.find("<PE><N>" + std::to_string(item) + "</N>");
    EXPECT_NE(at, std::string::npos) << item;
    return text.insert(at, insert);
}
} // namespace

// Whatever the text holds, a document parsed in pieces is the one parsed whole, or the text is left to be
// parsed whole: markup a cut may fall inside, characters XML refuses, lists that end and begin again.
TEST(PartedDocumentTest, PiecesReadAsTheWholeTextOrAreRefused)
{
    struct Edit
    {
        int item;
        std::string insert;
    };
    struct Case
    {
        const char* name;
        std::vector<Edit> edits;
        bool wholeParses;
        bool parsedApart;
    };
    const Case cases[] = {
        {"as written", {}, true, true},
        {"a comment over many items", {{3000, "<!--"}, {9000, "-->"}}, true, false},
        {"CDATA over many items", {{3000, "<![CDATA["}, {9000, "]]>"}}, true, false},
        {"an attribute value over many items", {{3000, "<X a=\""}, {9000, "\"/>"}}, true, false},
        {"a control character late in the list", {{12000, "\x01"}}, false, false},
        {"a reference to a control character", {{12000, "<C>&#1;</C>"}}, false, false},
        {"a reference to a letter", {{12000, "<C>&#65;</C>"}}, true, true},
        {"a letter beyond ASCII", {{12000, "<C>\xC3\xA9</C>"}}, true, true},
        {"a byte that is not UTF-8", {{12000, "<C>\xE9</C>"}}, true, false},
        {"a reference to NUL before a control character", {{12000, "<C>&#0;&#1;</C>"}}, false, false},
        {"an element left open", {{12000, "<C>"}}, false, false},
        {"a stray end tag", {{12000, "</C>"}}, false, false},
        {"the list ended and begun again", {{8000, "</PEList><PEList>"}}, true, true},
        {"a declaration inside the list", {{8000, "<?xml version=\"1.0\"?>"}}, true, true},
        {"a document type inside the list", {{8000, "<!DOCTYPE Root>"}}, false, false},
        {"text between items", {{8000, "stray text"}}, true, true},
        {"items after the root", {{15000, "</PEList></Root><PEList>"}}, false, false},
    };
    const std::string text = LargeText();
    for (const Case& c : cases)
    {
        std::string edited = text;
        for (const Edit& edit : c.edits)
        {
            edited = InsertedBefore(edited, edit.item, edit.insert);
        }
        const Outcome whole = ReadWhole(edited);
        EXPECT_EQ(whole.parsed, c.wholeParses) << c.name;
        for (const int threads : {2, 4})
        {
            CPartedDocument parted(kLists);
            const bool apart = parted.ParseApart(edited, threads);
            EXPECT_EQ(apart, c.parsedApart) << c.name << " on " << threads << " threads";
            if (apart)
            {
                EXPECT_TRUE(Read(parted, true) == whole) << c.name << " on " << threads << " threads";
            }
        }
    }
}

// Most items of a large list come from pieces parsed apart, not from the skeleton's list.
TEST(PartedDocumentTest, MostItemsOfALargeListAreParsedApart)
{
    CPartedDocument parted(kLists);
    ASSERT_TRUE(parted.ParseApart(LargeText(), 4));
    const pugi::xml_node list = parted.Root().child("PEList");
    const std::vector<pugi::xml_node> items = parted.Children(list, "PE");
    const auto apart =
        std::count_if(items.begin(), items.end(), [&](pugi::xml_node item) { return item.parent() != list; });
    EXPECT_GT(apart, kItems / 2);
}

// A small text, or one thread, is left to be parsed whole.
TEST(PartedDocumentTest, SmallTextsAndOneThreadAreLeftWhole)
{
    CPartedDocument parted(kLists);
    EXPECT_FALSE(parted.ParseApart("<Root><PEList><PE/><PE/></PEList></Root>", 4));
    EXPECT_FALSE(parted.ParseApart(LargeText(), 1));
}
