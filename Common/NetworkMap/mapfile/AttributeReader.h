#pragma once

#include "ElementReader.h"

#include <pugixml.hpp>

#include <cstdint>

// Reads the attributes of one element by name. Files written by this program hold the attributes in the
// order the readers ask for them, so each is looked for first right after the last one found that way;
// otherwise all attributes are searched. Since every attribute before that place carries a name asked
// for earlier, the attribute found is always the first of its name, as long as each name is asked once.
class CAttributeReader
{
public:
    explicit CAttributeReader(pugi::xml_node element);

    // The value of the first attribute of that name; empty when there is none.
    const char* Value(CElementReader::Name name);
    // A decimal value filling the whole attribute.
    bool Int(CElementReader::Name name, int32_t& out);

private:
    pugi::xml_node m_element;
    pugi::xml_attribute m_next;
};
