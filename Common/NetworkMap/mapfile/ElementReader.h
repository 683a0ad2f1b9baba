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
    // The name of a child with its length and a key made of the length and the first, middle and last
    // characters; for the literal names of the readers the key is worked out when compiling.
    struct Name
    {
        template <size_t N>
        consteval Name(const char (&text)[N]) : Name(text, N - 1)
        {
        }
        constexpr Name(const char* text, size_t length)
            : Text(text), Length(uint32_t(length)),
              Key(length == 0 ? 0
                              : uint32_t(length & 0xFF) << 24 | uint32_t(uint8_t(text[0])) << 16 |
                                    uint32_t(uint8_t(text[length / 2])) << 8 | uint8_t(text[length - 1]))
        {
        }
        const char* Text;
        uint32_t Length;
        uint32_t Key;
    };

    // A child's name with the place its value goes, for readers that walk a table of children.
    template <typename T>
    struct Field
    {
        Name name;
        T* value;
    };

    explicit CElementReader(pugi::xml_node element);

    pugi::xml_node Node() const { return m_element; }
    // The first child element of that name, or an empty node.
    pugi::xml_node Child(Name name) const;
    bool Has(Name name) const { return bool(Child(name)); }
    // The text of the child and its descendants exactly as stored (free texts keep their blanks and line
    // ends).
    bool Text(Name name, std::string& out) const;
    // The text without surrounding white space.
    bool Trimmed(Name name, std::string& out) const;
    bool Int(Name name, int32_t& out) const;
    // A decimal value that must lie in 0 .. max.
    bool Range(Name name, int64_t max, int32_t& out) const;
    // "Yes" in any case is true, anything else false; absent gives the default.
    bool Bool(Name name, bool absent) const;

    // Readings of a child already found: as Int, an unsigned 32-bit decimal, and as Bool (absent when
    // the node is empty).
    static bool IntOf(pugi::xml_node child, int32_t& out);
    static bool UIntOf(pugi::xml_node child, uint32_t& out);
    static bool BoolOf(pugi::xml_node child, bool absent);
    // The first child of each name in one walk along the children, for elements that hold a few
    // children and are many: out[i] for names[i], empty when there is none.
    template <size_t N>
    static void FirstChildren(pugi::xml_node element, const std::array<Name, N>& names,
                              std::array<pugi::xml_node, N>& out)
    {
        FirstChildren(element, names.data(), out.data(), N);
    }

    static bool AttributeInt(pugi::xml_node element, const char* name, int32_t& out);
    // CXMLHelper::ParseDecimalInt of a terminated text, with a short way for plain short numbers.
    static bool ParseInt(const char* text, int32_t& out);
    static bool ParseHex(std::string_view text, uint64_t max, uint64_t& out);
    // The text of an element as CXMLHelper::GetNodeText gives it, without copying it where it can:
    // the view lies in the document or in scratch.
    static std::string_view NodeText(pugi::xml_node node, std::string& scratch);

private:
    // One indexed child, found by the key and length of its name before its bytes are compared.
    struct Entry
    {
        pugi::xml_node node;
        const char* name;
        uint32_t key;
        uint32_t length;
    };
    static constexpr size_t kSlots = 64;
    static constexpr size_t kMaxIndexed = 48;

    static size_t SlotOf(uint32_t key) { return (key * 0x9E3779B1u) >> 26; }
    static bool Matches(const Entry& entry, Name name);
    static std::string_view TrimmedValue(pugi::xml_node node, std::string& scratch);
    static void FirstChildren(pugi::xml_node element, const Name* names, pugi::xml_node* out, size_t count);
    bool Index(pugi::xml_node child, const char* name);
    bool Find(Name name, pugi::xml_node& out) const;

    pugi::xml_node m_element;
    // Entry number + 1 by hash slot; 0 marks a free slot.
    std::array<uint8_t, kSlots> m_slots{};
    union
    {
        Entry m_entries[kMaxIndexed]; // written only as they are filled, up to m_count
    };
    size_t m_count = 0;
    bool m_indexed = true;
};
