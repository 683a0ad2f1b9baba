#pragma once

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <string>

// Reads the children of one element of a map file. The children are indexed by name once, so that the
// thirty-odd lookups of a PE cost one step each instead of a walk along its children; maps hold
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
    static bool ParseHex(const char* text, uint64_t max, uint64_t& out);
    static bool ParseInt(const char* text, int32_t& out);

private:
    static constexpr size_t kSlots = 64;
    static constexpr size_t kMaxIndexed = 48;
    static constexpr size_t kFewChildren = 8; // fewer are simply walked

    static size_t Hash(const char* name);
    static const char* TrimmedValue(pugi::xml_node node, std::string& scratch);
    void BuildIndex();

    pugi::xml_node m_element;
    std::array<pugi::xml_node_struct*, kSlots> m_slots{};
    bool m_indexed = false;
};
