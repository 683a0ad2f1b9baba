#include "ElementReader.h"

#include "TextEncoding.h"
#include "XMLHelper.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

// Every call into pugixml is a call that is not inlined: the walks below make as few as they can. The
// map's documents are parsed with the default options, which keep elements, texts and CDATA sections
// only; of those, elements alone have names.
CElementReader::CElementReader(pugi::xml_node element) : m_element(element)
{
    for (pugi::xml_node child = element.first_child(); child && m_indexed; child = child.next_sibling())
    {
        if (const char* name = child.name(); *name != '\0')
        {
            m_indexed = Index(child, name);
        }
    }
}

bool CElementReader::Index(pugi::xml_node child, const char* text)
{
    if (m_count == kMaxIndexed)
    {
        return false; // a crowded table: plain lookups instead
    }
    const Name name(text, std::strlen(text));
    for (size_t slot = SlotOf(name.Key);; slot = (slot + 1) % kSlots)
    {
        if (m_slots[slot] == 0)
        {
            m_entries[m_count] = Entry{child, name.Text, name.Key, name.Length};
            m_slots[slot] = uint8_t(++m_count);
            return true;
        }
        if (Matches(m_entries[m_slots[slot] - 1], name))
        {
            return true; // the first of that name is kept
        }
    }
}

bool CElementReader::Matches(const Entry& entry, Name name)
{
    if (entry.key != name.Key || entry.length != name.Length)
    {
        return false;
    }
    // Names of 4 to 16 characters (nearly all) are compared as two overlapping words each side.
    const size_t n = name.Length;
    if (n >= 8 && n <= 16)
    {
        uint64_t a[2], b[2];
        std::memcpy(&a[0], entry.name, 8), std::memcpy(&a[1], entry.name + n - 8, 8);
        std::memcpy(&b[0], name.Text, 8), std::memcpy(&b[1], name.Text + n - 8, 8);
        return a[0] == b[0] && a[1] == b[1];
    }
    if (n >= 4 && n < 8)
    {
        uint32_t a[2], b[2];
        std::memcpy(&a[0], entry.name, 4), std::memcpy(&a[1], entry.name + n - 4, 4);
        std::memcpy(&b[0], name.Text, 4), std::memcpy(&b[1], name.Text + n - 4, 4);
        return a[0] == b[0] && a[1] == b[1];
    }
    return std::memcmp(entry.name, name.Text, n) == 0;
}

bool CElementReader::Find(Name name, pugi::xml_node& out) const
{
    if (!m_indexed)
    {
        out = m_element.child(name.Text);
        return bool(out);
    }
    for (size_t slot = SlotOf(name.Key); m_slots[slot] != 0; slot = (slot + 1) % kSlots)
    {
        const Entry& entry = m_entries[m_slots[slot] - 1];
        if (Matches(entry, name))
        {
            out = entry.node;
            return true;
        }
    }
    return false;
}

pugi::xml_node CElementReader::Child(Name name) const
{
    pugi::xml_node child;
    Find(name, child);
    return child;
}

bool CElementReader::Text(Name name, std::string& out) const
{
    pugi::xml_node child;
    if (!Find(name, child))
    {
        return false;
    }
    out.clear();
    CXMLHelper::AppendNodeText(child, out);
    return true;
}

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The one piece of text (or CDATA section, whose value is its text) of an element that holds nothing
// else, or null. Of the nodes a parse with the default options keeps, only elements have names.
const char* OnlyText(pugi::xml_node node)
{
    const pugi::xml_node only = node.first_child();
    return only && *only.name() == '\0' && !only.next_sibling() ? only.value() : nullptr;
}
} // namespace

std::string_view CElementReader::TrimmedValue(pugi::xml_node node, std::string& scratch)
{
    // Nearly every value is one piece of text without blanks: use it where it lies.
    if (const char* text = OnlyText(node))
    {
        const std::string_view value = text;
        if (!value.empty() && !IsBlank(value.front()) && !IsBlank(value.back()))
        {
            return value;
        }
    }
    scratch = CXMLHelper::GetNodeText(node);
    return scratch;
}

std::string_view CElementReader::NodeText(pugi::xml_node node, std::string& scratch)
{
    // The text as CXMLHelper::GetNodeText gives it; one clean piece of text is used where it lies.
    if (const char* text = OnlyText(node))
    {
        const std::string_view value = text;
        if (!value.empty() && !IsBlank(value.front()) && !IsBlank(value.back()) &&
            std::all_of(value.begin(), value.end(), IsXmlChar))
        {
            return value;
        }
    }
    else if (!node.first_child())
    {
        return {};
    }
    scratch = CXMLHelper::GetNodeText(node);
    return scratch;
}

bool CElementReader::Trimmed(Name name, std::string& out) const
{
    pugi::xml_node child;
    if (!Find(name, child))
    {
        return false;
    }
    std::string scratch;
    out.assign(NodeText(child, scratch));
    return true;
}

// Short decimal numbers as the writer gives them ("-" and up to nine digits) are read straight from the
// terminated text; anything else is left to the full rule.
bool CElementReader::ParseInt(const char* text, int32_t& out)
{
    const bool negative = *text == '-';
    const char* at = text + (negative ? 1 : 0);
    int32_t value = 0;
    int digits = 0;
    for (; *at >= '0' && *at <= '9' && digits < 9; ++at, ++digits)
    {
        value = value * 10 + (*at - '0');
    }
    if (*at != '\0' || digits == 0)
    {
        return CXMLHelper::ParseDecimalInt(text, out);
    }
    out = negative ? -value : value;
    return true;
}

bool CElementReader::Int(Name name, int32_t& out) const
{
    pugi::xml_node child;
    return Find(name, child) && IntOf(child, out);
}

bool CElementReader::IntOf(pugi::xml_node child, int32_t& out)
{
    // A lone piece of text that is a plain number needs neither its length nor trimming.
    if (const char* text = OnlyText(child); text && ParseInt(text, out))
    {
        return true;
    }
    std::string scratch;
    return CXMLHelper::ParseDecimalInt(TrimmedValue(child, scratch), out);
}

bool CElementReader::UIntOf(pugi::xml_node child, uint32_t& out)
{
    std::string scratch;
    uint64_t value = 0;
    if (!CXMLHelper::ParseUnsigned(TrimmedValue(child, scratch), 10, UINT32_MAX, value))
    {
        return false;
    }
    out = uint32_t(value);
    return true;
}

bool CElementReader::Range(Name name, int64_t max, int32_t& out) const
{
    int32_t value = 0;
    if (!Int(name, value) || value < 0 || value > max)
    {
        return false;
    }
    out = value;
    return true;
}

bool CElementReader::Bool(Name name, bool absent) const
{
    pugi::xml_node child;
    Find(name, child);
    return BoolOf(child, absent);
}

bool CElementReader::BoolOf(pugi::xml_node child, bool absent)
{
    if (!child)
    {
        return absent;
    }
    std::string scratch;
    const std::string_view value = TrimmedValue(child, scratch);
    return value.size() == 3 && strncasecmp(value.data(), "Yes", 3) == 0;
}

bool CElementReader::AttributeInt(pugi::xml_node element, const char* name, int32_t& out)
{
    // A missing attribute reads as an empty value, which is no number.
    return ParseInt(element.attribute(name).value(), out);
}

bool CElementReader::ParseHex(std::string_view text, uint64_t max, uint64_t& out)
{
    return CXMLHelper::ParseUnsigned(text, 16, max, out);
}

void CElementReader::FirstChildren(pugi::xml_node element, const Name* names, pugi::xml_node* out,
                                   size_t count)
{
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
    {
        const char* text = child.name();
        const size_t length = std::strlen(text);
        for (size_t i = 0; i < count; ++i)
        {
            if (names[i].Length == length && !out[i] && std::memcmp(names[i].Text, text, length) == 0)
            {
                out[i] = child;
                break;
            }
        }
    }
}
