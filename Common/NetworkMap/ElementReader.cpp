#include "ElementReader.h"

#include "TextEncoding.h"
#include "XMLHelper.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

CElementReader::CElementReader(pugi::xml_node element) : m_element(element)
{
    for (pugi::xml_node child = element.first_child(); child && m_indexed; child = child.next_sibling())
    {
        if (child.type() == pugi::node_element)
        {
            m_indexed = Index(child);
        }
    }
}

bool CElementReader::Index(pugi::xml_node child)
{
    if (m_count == kMaxIndexed)
    {
        return false; // a crowded table: plain lookups instead
    }
    Entry& entry = m_entries[m_count];
    entry.node = child.internal_object();
    entry.name = child.name();
    entry.hash = Hash(entry.name, entry.length);
    for (size_t slot = entry.hash % kSlots;; slot = (slot + 1) % kSlots)
    {
        if (m_slots[slot] == 0)
        {
            m_slots[slot] = uint8_t(++m_count);
            return true;
        }
        const Entry& held = m_entries[m_slots[slot] - 1];
        if (held.hash == entry.hash && held.length == entry.length &&
            std::memcmp(held.name, entry.name, entry.length) == 0)
        {
            return true; // the first of that name is kept
        }
    }
}

uint32_t CElementReader::Hash(const char* name, uint32_t& length)
{
    // The length and the first and last (up to) eight bytes tell the names of one element apart.
    const size_t size = std::strlen(name);
    uint64_t head = 0, tail = 0;
    if (size >= 8)
    {
        std::memcpy(&head, name, 8);
        std::memcpy(&tail, name + size - 8, 8);
    }
    else
    {
        for (size_t i = 0; i < size; ++i)
        {
            head |= uint64_t(uint8_t(name[i])) << (8 * i);
        }
    }
    const uint64_t mixed = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ size;
    length = uint32_t(size);
    return uint32_t(mixed >> 32) ^ uint32_t(mixed);
}

pugi::xml_node CElementReader::Child(const char* name) const
{
    if (!m_indexed)
    {
        return m_element.child(name);
    }
    uint32_t length = 0;
    const uint32_t hash = Hash(name, length);
    for (size_t slot = hash % kSlots; m_slots[slot] != 0; slot = (slot + 1) % kSlots)
    {
        const Entry& entry = m_entries[m_slots[slot] - 1];
        if (entry.hash == hash && entry.length == length && std::memcmp(entry.name, name, length) == 0)
        {
            return pugi::xml_node(entry.node);
        }
    }
    return {};
}

bool CElementReader::Text(const char* name, std::string& out) const
{
    const pugi::xml_node child = Child(name);
    if (!child)
    {
        return false;
    }
    out.clear();
    for (pugi::xml_node part = child.first_child(); part; part = part.next_sibling())
    {
        if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata)
        {
            out += part.value();
        }
    }
    return true;
}

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The one piece of text of an element that holds nothing else, or null.
const char* OnlyText(pugi::xml_node node)
{
    const pugi::xml_node only = node.first_child();
    return only && !only.next_sibling() && only.type() == pugi::node_pcdata ? only.value() : nullptr;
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

bool CElementReader::Trimmed(const char* name, std::string& out) const
{
    const pugi::xml_node child = Child(name);
    if (child)
    {
        std::string scratch;
        out.assign(NodeText(child, scratch));
    }
    return bool(child);
}

bool CElementReader::Int(const char* name, int32_t& out) const
{
    const pugi::xml_node child = Child(name);
    std::string scratch;
    return child && CXMLHelper::ParseDecimalInt(TrimmedValue(child, scratch), out);
}

bool CElementReader::UInt(const char* name, uint32_t& out) const
{
    const pugi::xml_node child = Child(name);
    std::string scratch;
    uint64_t value = 0;
    if (!child || !CXMLHelper::ParseUnsigned(TrimmedValue(child, scratch), 10, UINT32_MAX, value))
    {
        return false;
    }
    out = uint32_t(value);
    return true;
}

bool CElementReader::Range(const char* name, int64_t max, int32_t& out) const
{
    int32_t value = 0;
    if (!Int(name, value) || value < 0 || value > max)
    {
        return false;
    }
    out = value;
    return true;
}

bool CElementReader::Bool(const char* name, bool absent) const
{
    const pugi::xml_node child = Child(name);
    std::string scratch;
    if (!child)
    {
        return absent;
    }
    const std::string_view value = TrimmedValue(child, scratch);
    return value.size() == 3 && strncasecmp(value.data(), "Yes", 3) == 0;
}

bool CElementReader::AttributeInt(pugi::xml_node element, const char* name, int32_t& out)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute && CXMLHelper::ParseDecimalInt(attribute.value(), out);
}

bool CElementReader::ParseHex(std::string_view text, uint64_t max, uint64_t& out)
{
    return CXMLHelper::ParseUnsigned(text, 16, max, out);
}
