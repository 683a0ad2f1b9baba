/*
 * Parses UTF-8 text into a pugixml document and reads texts and numbers from it in small steps
 * that report failure through their result. LoadText comes first: it owns the parsed tree, and the
 * nodes handed out are only handles into it, so they die with the next load. A lookup runs from a
 * named child through GetNodeText, which gathers, strips and trims, to one of the number parsers.
 * Output arguments are written only on success, so a caller's default survives a failed read. The
 * control character checks stand apart and work either on raw text or on a parsed tree.
 */
#include "XMLHelper.h"

#include "TextEncoding.h"
#include "UserPrompt.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace
{
std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Finds a value holding a control character, walking without recursion.
struct CControlFinder : pugi::xml_tree_walker
{
    bool found = false;
    bool for_each(pugi::xml_node& node) override
    {
        // Overwriting found for each node loses nothing, because returning false at the first hit
        // ends the traversal.
        found = HasXmlControls(node.value());
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute && !found;
             attribute = attribute.next_attribute())
            found = HasXmlControls(attribute.value());
        return !found;
    }
};
} // namespace

// A cheap first test that may say yes needlessly: "&#65;" passes it as well, although it stands
// for a plain letter.
bool CXMLHelper::MayReferToControls(std::string_view text)
{
    return text.find("&#") != std::string_view::npos;
}

bool CXMLHelper::HoldsControls(pugi::xml_node document)
{
    CControlFinder finder;
    document.traverse(finder);
    return finder.found;
}

// Each reference is reduced to its digits, and only the doubtful ones are parsed for real. "&#0;"
// has one zero and no significant digit, so it is probed; "&#x41;" has two significant digits and
// is skipped.
bool CXMLHelper::RefersToNul(std::string_view text)
{
    for (size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2))
    {
        size_t end = at + 2;
        end += end < text.size() && (text[end] == 'x' || text[end] == 'X');
        const size_t digits = end;
        while (end < text.size() && text[end] == '0')
            ++end;
        const size_t zeros = end - digits;
        while (end < text.size() && std::isxdigit(uint8_t(text[end])))
            ++end;
        // Only zeros, or a number long enough to wrap round, may come to NUL: the parser is asked.
        const size_t significant = end - digits - zeros;
        // Seven significant digits reach at most FFFFFFFh even in hexadecimal, which still fits 32
        // bits, so shorter non-zero numbers cannot wrap to zero.
        if (end >= text.size() || text[end] != ';' || (significant > 0 && significant < 8))
            continue;
        // The leading x makes the outcome measurable: a reference that becomes NUL ends the C
        // string after it, leaving length 1, while any other result makes it longer.
        const std::string probe = "<a>x" + std::string(text.substr(at, end + 1 - at)) + "</a>";
        pugi::xml_document document;
        if (document.load_string(probe.c_str()) && std::strlen(document.first_child().child_value()) == 1)
            return true;
    }
    return false;
}

// Walks the descendants in document order without recursion: a file may nest elements deeper than
// the stack could follow.
void CXMLHelper::AppendNodeText(pugi::xml_node node, std::string& out)
{
    pugi::xml_node child = node.first_child();
    while (child && child != node)
    {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        if (child.type() == pugi::node_element && child.first_child())
        {
            child = child.first_child();
            continue;
        }
        // Climbs to the nearest ancestor with a following sibling. Stopping at node keeps the walk
        // from running into node's own siblings: for "<a>x<b>y</b>z</a><c/>" and node a the result
        // is "xyz".
        while (child != node && !child.next_sibling())
            child = child.parent();
        if (child != node)
            child = child.next_sibling();
    }
}

namespace
{
int32_t LineOfOffset(const std::string& text, ptrdiff_t offset)
{
    const size_t end = std::min(static_cast<size_t>(std::max<ptrdiff_t>(offset, 0)), text.size());
    return 1 +
           static_cast<int32_t>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(end), '\n'));
}

bool IsDigitOfBase(char c, int base)
{
    if (base == 16)
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    return c >= '0' && c <= '9';
}

// Hexadecimal texts keep their bit pattern, so "0xFFFFFFFF" gives -1 and "0x80000000" gives
// INT32_MIN.
bool ParseIntText(const std::string& text, int32_t& out)
{
    if (text.rfind("0X", 0) == 0)
        return false; // the hexadecimal prefix is a lower-case x
    if (text.rfind("0x", 0) == 0)
    {
        uint64_t value = 0;
        if (!CXMLHelper::ParsePrefixedHex(text, 8, value))
            return false;
        out = static_cast<int32_t>(static_cast<uint32_t>(value));
        return true;
    }
    return CXMLHelper::ParseDecimalInt(text, out);
}
} // namespace

bool CXMLHelper::LoadText(const std::string& text, std::string& error)
{
    // Cleared before parsing, since loading destroys the old tree; a failed load must not leave
    // handles into it.
    m_documentElement = pugi::xml_node();
    m_nodeList.clear();
    // The document parses its own copy of the buffer, so text need not outlive the call.
    const pugi::xml_parse_result result =
        m_document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    // Must be tested before the general failure check, because pugixml counts this status as an
    // error too.
    if (result.status == pugi::status_no_document_element)
        return true; // well formed but empty: the caller finds no document element
    if (!result)
    {
        error = std::string(result.description()) + " (line " +
                std::to_string(LineOfOffset(text, result.offset)) + ")";
        return false;
    }
    m_documentElement = m_document.document_element();
    return true;
}

pugi::xml_node CXMLHelper::SelectChildNode(pugi::xml_node parent, const char* name)
{
    return parent ? parent.child(name) : pugi::xml_node();
}

XmlNodeList CXMLHelper::SelectChildNodes(pugi::xml_node parent, const char* name)
{
    XmlNodeList list;
    if (parent)
    {
        for (pugi::xml_node child : parent.children(name))
            list.push_back(child);
    }
    return list;
}

std::string CXMLHelper::GetNodeText(pugi::xml_node node)
{
    std::string text;
    AppendNodeText(node, text);
    // Trimming comes last, so blanks that StripXmlControls leaves at either end go as well.
    return Trim(StripXmlControls(text));
}

// An empty child succeeds with an empty text; only a missing one returns false.
bool CXMLHelper::GetChildText(pugi::xml_node parent, const char* name, std::string& out)
{
    const pugi::xml_node child = SelectChildNode(parent, name);
    if (!child)
        return false;
    out = GetNodeText(child);
    return true;
}

bool CXMLHelper::GetChildInt(pugi::xml_node parent, const char* name, int32_t& out)
{
    std::string text;
    return GetChildText(parent, name, text) && ParseIntText(text, out);
}

// Decimal digits only: a sign or a "0x" prefix is refused, as is 4294967296.
bool CXMLHelper::GetChildUInt(pugi::xml_node parent, const char* name, uint32_t& out)
{
    std::string text;
    uint64_t value = 0;
    if (!GetChildText(parent, name, text) || !ParseUnsigned(text, 10, UINT32_MAX, value))
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool CXMLHelper::GetChildWord(pugi::xml_node parent, const char* name, uint16_t& out)
{
    std::string text;
    uint64_t value = 0;
    // The range is checked before narrowing, so 65536 is refused rather than becoming 0.
    if (!GetChildText(parent, name, text) || !ParseUnsigned(text, 10, UINT16_MAX, value))
        return false;
    out = static_cast<uint16_t>(value);
    return true;
}

bool CXMLHelper::GetAttributeText(pugi::xml_node element, const char* name, std::string& out)
{
    const pugi::xml_attribute attribute = element ? element.attribute(name) : pugi::xml_attribute();
    if (!attribute)
        return false;
    out = StripXmlControls(attribute.value());
    return true;
}

// With hex set the prefix is optional and may be in either case, unlike in element texts: "10" and
// "0X10" both give 16. Attribute texts are not trimmed, so a surrounding blank makes the number
// fail.
bool CXMLHelper::GetAttributeInt(pugi::xml_node element, const char* name, int32_t& out, bool hex)
{
    std::string text;
    if (!GetAttributeText(element, name, text))
        return false;
    if (!hex)
        return ParseDecimalInt(text, out);
    if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0)
        text.erase(0, 2);
    uint64_t value = 0;
    // The length is taken after the prefix is gone and counts leading zeros: nine digits are
    // refused even when the value would fit.
    if (text.size() > 8 || !ParseUnsigned(text, 16, UINT32_MAX, value))
        return false;
    out = static_cast<int32_t>(static_cast<uint32_t>(value));
    return true;
}

bool CXMLHelper::GetNodeListLength(const XmlNodeList* list, int32_t& length)
{
    if (list == nullptr)
        return false;
    length = static_cast<int32_t>(std::min<size_t>(list->size(), INT32_MAX));
    return true;
}

// A null list or an index out of range fails silently; only a missing child raises the message.
bool CXMLHelper::GetListItemChildText(const XmlNodeList* list, int32_t index, const char* name,
                                      std::string& out)
{
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size())
        return false;
    if (!GetChildText((*list)[static_cast<size_t>(index)], name, out))
    {
        ShowMessage(std::string("Bad ") + name);
        return false;
    }
    return true;
}

// Here the message also appears for a child that exists but does not hold a valid number.
bool CXMLHelper::GetListItemChildInt(const XmlNodeList* list, int32_t index, const char* name, int32_t& out)
{
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size())
        return false;
    if (!GetChildInt((*list)[static_cast<size_t>(index)], name, out))
    {
        ShowMessage(std::string("Bad ") + name);
        return false;
    }
    return true;
}

// The name must match in letter case, and a missing Version attribute fails too. The version
// itself is only handed back, so judging it is up to the caller.
bool CXMLHelper::CheckRootElement(pugi::xml_node element, const char* expectedName, std::string& version)
{
    if (!element || std::strcmp(element.name(), expectedName) != 0)
        return false;
    return GetAttributeText(element, "Version", version);
}

bool CXMLHelper::CheckDocumentVersion(const char* expectedName, std::string& version) const
{
    return CheckRootElement(m_documentElement, expectedName, version);
}

bool CXMLHelper::ParseDecimalInt(std::string_view text, int32_t& out)
{
    // Written out rather than through from_chars: large maps hold hundreds of thousands of numbers.
    const bool negative = !text.empty() && text[0] == '-';
    const size_t first = negative ? 1 : 0;
    if (text.size() == first)
        return false;
    // The negative side reaches one further, so "-2147483648" is accepted while "2147483648" is
    // not.
    const uint64_t limit = negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX);
    uint64_t value = 0;
    for (size_t i = first; i < text.size(); ++i)
    {
        // Characters below '0' wrap round to huge unsigned values, so the single test for more
        // than 9 catches them too.
        const unsigned digit = unsigned(static_cast<uint8_t>(text[i])) - '0';
        value = value * 10 + digit;
        // Testing at every digit keeps value within 2^31, so the next multiplication cannot
        // overflow 64 bits however long the text is.
        if (digit > 9 || value > limit)
            return false;
    }
    // Negated in 64 bits, because 2147483648 has no positive int32_t form.
    out = negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
    return true;
}

bool CXMLHelper::ParseUnsigned(std::string_view text, int base, uint64_t max, uint64_t& out)
{
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [base](char c) { return IsDigitOfBase(c, base); }))
        return false;
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    // A number beyond 64 bits comes back as an error, so the comparison with max sees only true
    // values.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (ec != std::errc() || ptr != end || value > max)
        return false;
    out = value;
    return true;
}

bool CXMLHelper::ParsePrefixedHex(std::string_view text, int maxDigits, uint64_t& out)
{
    if (text.substr(0, 2) != "0x")
        return false;
    const std::string_view digits = text.substr(2);
    // Leading zeros count towards maxDigits. A bare "0x" passes here and is refused by
    // ParseUnsigned as empty.
    if (digits.size() > static_cast<size_t>(maxDigits))
        return false;
    return ParseUnsigned(digits, 16, UINT64_MAX, out);
}
