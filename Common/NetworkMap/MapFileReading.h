#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string>

// Small reading steps of the map readers on top of the common XML helper.
namespace MapFileReading
{
// The element's text exactly as stored (not trimmed): free texts keep their blanks and line ends.
bool ChildText(pugi::xml_node parent, const char* name, std::string& out);
// "Yes" (in any case) is true; anything else false. Absent: the default.
bool ChildBool(pugi::xml_node parent, const char* name, bool absent);
bool ChildInt(pugi::xml_node parent, const char* name, int32_t& out);
// A decimal value that must fit in 0 .. max.
bool ChildRange(pugi::xml_node parent, const char* name, int64_t max, int32_t& out);
bool AttributeInt(pugi::xml_node element, const char* name, int32_t& out);
bool ParseHex(const std::string& text, uint64_t max, uint64_t& out);
bool EqualsNoCase(const std::string& a, const char* b);
} // namespace MapFileReading
