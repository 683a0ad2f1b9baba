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

namespace
{
void AppendInt(std::string& out, int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, size_t(end - digits));
}
} // namespace

void CXmlLineWriter::Int(std::string_view name, int64_t value)
{
    Start(name).EndWith(value);
}

CXmlLineWriter& CXmlLineWriter::Start(std::string_view name)
{
    Indent();
    m_out += '<';
    m_out += name;
    m_started = name;
    return *this;
}

CXmlLineWriter& CXmlLineWriter::Attr(std::string_view name, std::string_view value)
{
    m_out += ' ';
    m_out += name;
    m_out += "=\"";
    m_out += value;
    m_out += '"';
    return *this;
}

CXmlLineWriter& CXmlLineWriter::Attr(std::string_view name, int64_t value)
{
    m_out += ' ';
    m_out += name;
    m_out += "=\"";
    AppendInt(m_out, value);
    m_out += '"';
    return *this;
}

CXmlLineWriter& CXmlLineWriter::HexAttr(std::string_view name, uint64_t value, int minDigits,
                                        std::string_view prefix)
{
    m_out += ' ';
    m_out += name;
    m_out += "=\"";
    m_out += prefix;
    AppendHex(m_out, value, minDigits, true);
    m_out += '"';
    return *this;
}

void CXmlLineWriter::EndOpen()
{
    m_out += ">\n";
    ++m_level;
}

void CXmlLineWriter::EndWith(std::string_view content)
{
    m_out += '>';
    m_out += content;
    EndTag();
}

void CXmlLineWriter::EndWith(int64_t content)
{
    m_out += '>';
    AppendInt(m_out, content);
    EndTag();
}

void CXmlLineWriter::EndWithHex(uint64_t content, int minDigits)
{
    m_out += '>';
    AppendHex(m_out, content, minDigits, true);
    EndTag();
}

void CXmlLineWriter::EndTag()
{
    m_out += "</";
    m_out += m_started;
    m_out += ">\n";
}

void CXmlLineWriter::AppendHex(std::string& out, uint64_t value, int minDigits, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char buffer[16];
    size_t count = 0;
    do
    {
        buffer[sizeof buffer - ++count] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    if (size_t(std::max(minDigits, 0)) > count)
    {
        out.append(size_t(minDigits) - count, '0');
    }
    out.append(buffer + sizeof buffer - count, count);
}

void CXmlLineWriter::AppendEscaped(std::string& out, std::string_view text)
{
    // Most texts are plain ASCII with nothing to escape. Any other text goes through the escaping,
    // which also turns 8-bit text into UTF-8 and checks the text for UTF-8 only once.
    const bool plainAscii = std::all_of(text.begin(), text.end(),
                                        [](char c)
                                        {
                                            const auto byte = uint8_t(c);
                                            return (byte >= 0x20 && byte < 0x80 && c != '&' && c != '<' &&
                                                    c != '>' && c != '"' && c != '\'') ||
                                                   c == '\t' || c == '\n';
                                        });
    if (plainAscii)
    {
        out += text;
        return;
    }
    AppendEscapedXmlText(out, text);
}
