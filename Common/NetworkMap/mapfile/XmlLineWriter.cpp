/*
 * Builds the lines too irregular for the inlined steps and moves finished text out of the writer's
 * buffer. The text being built is the first m_length bytes of m_line; once a line ends with
 * m_pieceSize bytes or more there, Flush passes them to the out string or the sink. With a sink, a
 * last piece below that size stays in the buffer until the caller calls Flush.
 */
#include "XmlLineWriter.h"

#include "TextEncoding.h"

#include <algorithm>

CXmlLineWriter::CXmlLineWriter(size_t pieceSize, Sink sink, int level)
    : m_sink(std::move(sink)), m_pieceSize(pieceSize), m_level(level),
      m_line(pieceSize + kRoomPastPiece, '\0')
{
}

void CXmlLineWriter::Flush()
{
    if (m_out)
    {
        m_out->append(m_line.data(), m_length);
    }
    else if (m_length > 0)
    {
        // The sink takes the string's size as the length of the text, so the spare room is cut off
        // first. An empty buffer is not handed over at all.
        m_line.resize(m_length);
        m_sink(m_line);
        // The buffer back from the sink may hold old text: it is written over, not cleared.
        m_line.resize(std::max(m_line.size(), m_pieceSize + kRoomPastPiece));
    }
    m_length = 0;
}

void CXmlLineWriter::Grow(size_t n)
{
    // Doubling keeps growth rare; the second size wins for a long text: with 256 bytes, 250 of
    // them used, and 1000 to add, the buffer becomes 1250.
    m_line.resize(std::max(m_line.size() * 2, m_length + n));
}

void CXmlLineWriter::Open(std::string_view name, std::string_view attributes)
{
    Begin();
    Put('<');
    Put(name);
    if (!attributes.empty())
    {
        Put(' ');
        Put(attributes);
    }
    Put('>');
    EndLine();
    ++m_level;
}

namespace
{
bool IsPlain(char c)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed. A carriage
    // return is not plain, so it goes through the escaping.
    const auto byte = uint8_t(c);
    return (byte >= 0x20 && byte < 0x80 && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'') ||
           c == '\t' || c == '\n';
}
} // namespace

void CXmlLineWriter::Text(std::string_view name, std::string_view text)
{
    Start(name);
    Put('>');
    if (std::all_of(text.begin(), text.end(), IsPlain))
    {
        Put(text);
    }
    else
    {
        std::string escaped;
        AppendEscapedXmlText(escaped, text);
        Put(escaped);
    }
    EndTag();
}

CXmlLineWriter& CXmlLineWriter::HexAttr(std::string_view name, uint64_t value, int minDigits,
                                        std::string_view prefix)
{
    // Attr copies the digits into the line before this string goes out of scope.
    std::string digits(prefix);
    AppendHex(digits, value, minDigits, true);
    return Attr(name, std::string_view(digits));
}

void CXmlLineWriter::EndWithHex(uint64_t content, int minDigits)
{
    std::string digits;
    AppendHex(digits, content, minDigits, true);
    EndWith(std::string_view(digits));
}

void CXmlLineWriter::AppendHex(std::string& out, uint64_t value, int minDigits, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char buffer[16];
    size_t count = 0;
    // The body runs at least once, so 0 gives one digit. Digits fill the buffer from its end: 0x1F
    // with minDigits 4 stores F, then 1, and two zeros go before them, giving 001F.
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
    if (std::all_of(text.begin(), text.end(), IsPlain))
    {
        out += text;
        return;
    }
    AppendEscapedXmlText(out, text);
}
