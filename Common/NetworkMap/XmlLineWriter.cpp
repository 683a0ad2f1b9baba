/*
 * Appends XML to a string one indented line at a time. Open and Close move the indent level and
 * must be paired by the caller; Raw, Text and Int all pass through Element, and only Text has its
 * value escaped.
 */
#include "XmlLineWriter.h"

#include "TextEncoding.h"

#include <algorithm>
#include <charconv>

void CXmlLineWriter::Line(std::string_view text)
{
    Indent();
    m_out += text;
    m_out += '\n';
}

// The attributes are one ready-made string and go out unescaped. The level rises after the line,
// so only the children are indented deeper.
void CXmlLineWriter::Open(std::string_view name, std::string_view attributes)
{
    Indent();
    m_out += '<';
    m_out += name;
    if (!attributes.empty())
    {
        m_out += ' ';
        m_out += attributes;
    }
    m_out += ">\n";
    ++m_level;
}

void CXmlLineWriter::Close(std::string_view name)
{
    // Lowered before indenting, so the end tag lines up with its start tag.
    --m_level;
    Indent();
    m_out += "</";
    m_out += name;
    m_out += ">\n";
}

void CXmlLineWriter::Element(std::string_view name, std::string_view value, bool escape)
{
    Indent();
    m_out += '<';
    m_out += name;
    m_out += '>';
    if (escape)
    {
        AppendEscaped(m_out, value);
    }
    else
    {
        m_out += value;
    }
    m_out += "</";
    m_out += name;
    m_out += ">\n";
}

void CXmlLineWriter::Raw(std::string_view name, std::string_view value)
{
    Element(name, value, false);
}

void CXmlLineWriter::Text(std::string_view name, std::string_view text)
{
    Element(name, text, true);
}

void CXmlLineWriter::Int(std::string_view name, int64_t value)
{
    // The longest value, the lowest 64-bit number, takes 20 characters with its sign.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    Raw(name, std::string_view(digits, size_t(end - digits)));
}

void CXmlLineWriter::Empty(std::string_view name, std::string_view attributes)
{
    Indent();
    m_out += '<';
    m_out += name;
    m_out += ' ';
    m_out += attributes;
    m_out += "/>\n";
}

void CXmlLineWriter::AppendEscaped(std::string& out, std::string_view text)
{
    bool ascii = true;
    const bool plain = std::all_of(text.begin(), text.end(),
                                   [&ascii](char c)
                                   {
                                       // The scan stops at the first character that needs work, so
                                       // ascii covers the whole text only when plain is true, and
                                       // it is read only then. A carriage return counts as not
                                       // plain and goes to EscapeXmlText.
                                       ascii = ascii && uint8_t(c) < 0x80;
                                       return (uint8_t(c) >= 0x20 || c == '\t' || c == '\n') && c != '&' &&
                                              c != '<' && c != '>' && c != '"' && c != '\'';
                                   });
    // Most texts need nothing escaped; 8-bit text must still become UTF-8, or the file stops being UTF-8.
    if (plain && (ascii || IsValidUtf8(text)))
    {
        out += text;
        return;
    }
    out += EscapeXmlText(text);
}
