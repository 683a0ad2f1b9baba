#include "AttributeReader.h"

#include "XMLHelper.h"

#include <cstring>

CAttributeReader::CAttributeReader(pugi::xml_node element)
    : m_element(element), m_next(element.first_attribute())
{
}

const char* CAttributeReader::Value(CElementReader::Name name)
{
    // The name of a missing attribute is empty, and so matches no name asked for.
    const char* next = m_next.name();
    if (std::strncmp(next, name.Text, name.Length) == 0 && next[name.Length] == '\0')
    {
        const char* value = m_next.value();
        m_next = m_next.next_attribute();
        return value;
    }
    return m_element.attribute(name.Text).value();
}

bool CAttributeReader::Int(CElementReader::Name name, int32_t& out)
{
    return CXMLHelper::ParseDecimalInt(Value(name), out);
}
