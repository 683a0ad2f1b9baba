#pragma once

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Reads the children of one element of a map file. The children are indexed by name in one walk, so
// that the thirty-odd lookups of a PE cost one step each instead of a walk along its children; maps hold
// thousands of PEs. Numbers must fill the whole (trimmed) text.
class CElementReader
{
public:
    explicit CElementReader(pugi::xml_node element);

    pugi::xml_node Node() const { return m_element; }
    // The first child element of that name, or an empty node.
    pugi::xml_node Child(const char* name) const;
    bool Has(const char* name) const { return bool(Child(name)); }
    // The text exactly as stored (free texts keep their blanks and line ends).
    bool Text(const char* name, std::string& out) const;
    // The text without surrounding white space.
    bool Trimmed(const char* name, std::string& out) const;
    bool Int(const char* name, int32_t& out) const;
    bool UInt(const char* name, uint32_t& out) const;
    // A decimal value that must lie in 0 .. max.
    bool Range(const char* name, int64_t max, int32_t& out) const;
    // "Yes" in any case is true, anything else false; absent gives the default.
    bool Bool(const char* name, bool absent) const;

    static bool AttributeInt(pugi::xml_node element, const char* name, int32_t& out);
    static bool ParseHex(std::string_view text, uint64_t max, uint64_t& out);
    // The text of an element as CXMLHelper::GetNodeText gives it, without copying it where it can:
    // the view lies in the document or in scratch.
    static std::string_view NodeText(pugi::xml_node node, std::string& scratch);

private:
    // One indexed child: its name is kept with its hash and length, so that a lookup compares the
    // name's bytes only when both match.
    struct Entry
    {
        pugi::xml_node_struct* node;
        const char* name;
        uint32_t hash;
        uint32_t length;
    };
    static constexpr size_t kSlots = 64;
    static constexpr size_t kMaxIndexed = 48;

    static uint32_t Hash(const char* name, uint32_t& length);
    static std::string_view TrimmedValue(pugi::xml_node node, std::string& scratch);
    bool Index(pugi::xml_node child);

    pugi::xml_node m_element;
    // Entry number + 1 by hash slot; 0 marks a free slot. Entries are written only as they are filled.
    std::array<uint8_t, kSlots> m_slots{};
    Entry m_entries[kMaxIndexed];
    size_t m_count = 0;
    bool m_indexed = true;
};
