#include "ElementReader.h"

#include "XMLHelper.h"

#include <charconv>
#include <cstring>
#include <strings.h>

CElementReader::CElementReader(pugi::xml_node element) : m_element(element)
{
    size_t count = 0;
    for (pugi::xml_node child = element.first_child(); child && count <= kFewChildren;
         child = child.next_sibling())
    {
        count += child.type() == pugi::node_element;
    }
    if (count > kFewChildren)
    {
        BuildIndex();
    }
}

void CElementReader::BuildIndex()
{
    size_t count = 0;
    for (pugi::xml_node child = m_element.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
        {
            continue;
        }
        if (++count > kMaxIndexed)
        {
            return; // a crowded table: plain lookups instead
        }
        for (size_t slot = Hash(child.name());; slot = (slot + 1) % kSlots)
        {
            if (!m_slots[slot])
            {
                m_slots[slot] = child.internal_object();
                break;
            }
            if (std::strcmp(pugi::xml_node(m_slots[slot]).name(), child.name()) == 0)
            {
                break; // the first of that name is kept
            }
        }
    }
    m_indexed = true;
}

size_t CElementReader::Hash(const char* name)
{
    const size_t length = std::strlen(name);
    return length == 0 ? 0
                       : (length * 31 + uint8_t(name[0]) * 7 + uint8_t(name[length - 1]) * 3 +
                          uint8_t(name[length / 2])) %
                             kSlots;
}

pugi::xml_node CElementReader::Child(const char* name) const
{
    if (!m_indexed)
    {
        return m_element.child(name);
    }
    for (size_t slot = Hash(name); m_slots[slot]; slot = (slot + 1) % kSlots)
    {
        const pugi::xml_node child(m_slots[slot]);
        if (std::strcmp(child.name(), name) == 0)
        {
            return child;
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

const char* CElementReader::TrimmedValue(pugi::xml_node node, std::string& scratch)
{
    // Nearly every value is one piece of text without blanks: use it where it lies.
    const pugi::xml_node only = node.first_child();
    if (only && !only.next_sibling() && only.type() == pugi::node_pcdata)
    {
        const char* value = only.value();
        const size_t length = std::strlen(value);
        if (length > 0 && !std::strchr(" \t\r\n", value[0]) && !std::strchr(" \t\r\n", value[length - 1]))
        {
            return value;
        }
    }
    scratch = CXMLHelper::GetNodeText(node);
    return scratch.c_str();
}

bool CElementReader::Trimmed(const char* name, std::string& out) const
{
    const pugi::xml_node child = Child(name);
    if (child)
    {
        out = CXMLHelper::GetNodeText(child);
    }
    return bool(child);
}

bool CElementReader::ParseInt(const char* text, int32_t& out)
{
    const char* end = text + std::strlen(text);
    if (text == end || (*text != '-' && (*text < '0' || *text > '9')))
    {
        return false;
    }
    int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text, end, value, 10);
    if (ec != std::errc() || ptr != end)
    {
        return false;
    }
    out = value;
    return true;
}

bool CElementReader::Int(const char* name, int32_t& out) const
{
    const pugi::xml_node child = Child(name);
    std::string scratch;
    return child && ParseInt(TrimmedValue(child, scratch), out);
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
    return child ? strcasecmp(TrimmedValue(child, scratch), "Yes") == 0 : absent;
}

bool CElementReader::AttributeInt(pugi::xml_node element, const char* name, int32_t& out)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute && ParseInt(attribute.value(), out);
}

bool CElementReader::ParseHex(const char* text, uint64_t max, uint64_t& out)
{
    return CXMLHelper::ParseUnsigned(text, 16, max, out);
}
