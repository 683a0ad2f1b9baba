/*
 * Fetches typed values from the child elements and attributes of a map element, reporting an
 * absent or malformed value by returning false. The number readers fetch the text through
 * CXMLHelper first and then parse it, and ChildRange adds a range check on top of ChildInt.
 */
#include "MapFileReading.h"

#include "XMLHelper.h"

#include <strings.h>

namespace MapFileReading
{
bool ChildText(pugi::xml_node parent, const char* name, std::string& out)
{
    const pugi::xml_node child = parent.child(name);
    if (!child)
    {
        return false;
    }
    // Cleared only once the child is found, so an absent element leaves the caller's value as it
    // was.
    out.clear();
    for (pugi::xml_node part : child.children())
    {
        // Text split by a comment or CDATA section is joined again; nested elements add nothing.
        if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata)
        {
            out += part.value();
        }
    }
    return true;
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

bool ChildBool(pugi::xml_node parent, const char* name, bool absent)
{
    std::string text;
    return CXMLHelper::GetChildText(parent, name, text) ? EqualsNoCase(text, "Yes") : absent;
}

bool ChildInt(pugi::xml_node parent, const char* name, int32_t& out)
{
    std::string text;
    return CXMLHelper::GetChildText(parent, name, text) && CXMLHelper::ParseDecimalInt(text, out);
}

bool ChildRange(pugi::xml_node parent, const char* name, int64_t max, int32_t& out)
{
    // Parsed into a local so that a value out of range never reaches out.
    int32_t value = 0;
    if (!ChildInt(parent, name, value) || value < 0 || value > max)
    {
        return false;
    }
    out = value;
    return true;
}

bool AttributeInt(pugi::xml_node element, const char* name, int32_t& out)
{
    std::string text;
    return CXMLHelper::GetAttributeText(element, name, text) && CXMLHelper::ParseDecimalInt(text, out);
}

bool ParseHex(const std::string& text, uint64_t max, uint64_t& out)
{
    return CXMLHelper::ParseUnsigned(text, 16, max, out);
}
} // namespace MapFileReading
