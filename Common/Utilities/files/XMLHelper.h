#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The element children of one parent that share a name, in document order.
using XmlNodeList = std::vector<pugi::xml_node>;

// The small checked reading steps that every XML reader of the suite repeats. Each step returns false
// (or an empty node) instead of throwing, so that a reader is a chain of checked steps. Numbers must
// fill the whole text: "31abc", "-1" for an unsigned value and values that do not fit are refused.
// Element texts are the concatenated text of the element and its descendants with surrounding white
// space removed; attribute values are taken as they stand.
class CXMLHelper
{
public:
    // Parses text (UTF-8) without DTDs or external entities; on failure error holds the reason and line.
    // A text without any element parses, and GetDocumentElement() is then empty.
    bool LoadText(const std::string& text, std::string& error);
    pugi::xml_node GetDocumentElement() const { return m_documentElement; }

    // The held list, filled by the owner with the children of interest.
    XmlNodeList& GetNodeList() { return m_nodeList; }

    static pugi::xml_node SelectChildNode(pugi::xml_node parent, const char* name);
    static XmlNodeList SelectChildNodes(pugi::xml_node parent, const char* name);
    static std::string GetNodeText(pugi::xml_node node);
    // The text of node and its descendants as stored, blanks and line ends kept.
    static void AppendNodeText(pugi::xml_node node, std::string& out);

    // XML cannot hold the control characters below 20h but tab, line feed and carriage return, neither
    // as they stand nor as character references; a conforming parser refuses a document with one.
    // Whether text, before parsing, may hold one as a reference, which only the parsed document shows.
    static bool MayReferToControls(std::string_view text);
    // Whether the parsed document holds one in a text or attribute value.
    static bool HoldsControls(pugi::xml_node document);
    // Whether text, before parsing, holds a reference the parser turns into NUL: the value it stands in
    // ends there for every reader, and with it what follows, a further control character included.
    static bool RefersToNul(std::string_view text);

    static bool GetChildText(pugi::xml_node parent, const char* name, std::string& out);
    // "0x" followed by hexadecimal digits (up to 32 bits, kept as their bit pattern), else decimal.
    static bool GetChildInt(pugi::xml_node parent, const char* name, int32_t& out);
    static bool GetChildUInt(pugi::xml_node parent, const char* name, uint32_t& out);
    static bool GetChildWord(pugi::xml_node parent, const char* name, uint16_t& out);
    static bool GetAttributeText(pugi::xml_node element, const char* name, std::string& out);
    static bool GetAttributeInt(pugi::xml_node element, const char* name, int32_t& out, bool hex);
    static bool GetNodeListLength(const XmlNodeList* list, int32_t& length);
    // A missing child of an existing item shows "Bad " and the child's name.
    static bool GetListItemChildText(const XmlNodeList* list, int32_t index, const char* name,
                                     std::string& out);
    static bool GetListItemChildInt(const XmlNodeList* list, int32_t index, const char* name, int32_t& out);
    static bool CheckRootElement(pugi::xml_node element, const char* expectedName, std::string& version);
    bool CheckDocumentVersion(const char* expectedName, std::string& version) const;

    // Full-text number parsing shared with the readers.
    static bool ParseDecimalInt(std::string_view text, int32_t& out);
    static bool ParseUnsigned(std::string_view text, int base, uint64_t max, uint64_t& out);
    // "0x" (lower-case x) followed by 1..maxDigits hexadecimal digits.
    static bool ParsePrefixedHex(std::string_view text, int maxDigits, uint64_t& out);

private:
    pugi::xml_document m_document;
    pugi::xml_node m_documentElement;
    XmlNodeList m_nodeList;
};
