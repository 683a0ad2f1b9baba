#include "AttributeReader.h"

CAttributeReader::CAttributeReader(pugi::xml_node element)
    : m_element(element), m_next(element.first_attribute())
{
}

const char* CAttributeReader::Value(CElementReader::Name name)
{
    // The name of a missing attribute is empty, and so matches no name asked for.
    const char* next = m_next.name();
    uint32_t i = 0;
    while (i < name.Length && next[i] == name.Text[i])
    {
        ++i;
    }
    if (i == name.Length && next[i] == '\0')
    {
        const char* value = m_next.value();
        m_next = m_next.next_attribute();
        return value;
    }
    return m_element.attribute(name.Text).value();
}

bool CAttributeReader::Int(CElementReader::Name name, int32_t& out)
{
    return CElementReader::ParseInt(Value(name), out);
}
