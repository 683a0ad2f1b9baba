#include "TextEncoding.h"

#include <cstdint>
#include <cstring>

namespace
{
// Windows-1252 80h..9Fh; the five unassigned places map to the C1 controls of the same number.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80)
    {
        out += static_cast<char>(code);
    }
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// text, already UTF-8, escaped onto out.
void AppendEscapedUtf8(std::string& out, std::string_view text, bool attribute)
{
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += attribute ? "&#9;" : "\t";
            break;
        case '\n':
            out += attribute ? "&#10;" : "\n";
            break;
        default:
            if (IsXmlChar(c))
                out += c;
        }
    }
}

void AppendEscaped(std::string& out, std::string_view raw, bool attribute)
{
    if (IsValidUtf8(raw))
    {
        AppendEscapedUtf8(out, raw, attribute);
    }
    else
    {
        AppendEscapedUtf8(out, DecodeCp1252(raw), attribute);
    }
}

std::string Escape(std::string_view raw, bool attribute)
{
    std::string out;
    out.reserve(raw.size());
    AppendEscaped(out, raw, attribute);
    return out;
}

// The length and lead bits of a UTF-8 sequence by its lead byte; length 0 for a byte no sequence starts with.
struct Lead
{
    size_t length;
    char32_t bits;
};

Lead LeadOf(uint8_t byte)
{
    if (byte < 0x80)
        return {1, byte};
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2, static_cast<char32_t>(byte & 0x1F)};
    if (byte >= 0xE0 && byte <= 0xEF)
        return {3, static_cast<char32_t>(byte & 0x0F)};
    if (byte >= 0xF0 && byte <= 0xF4)
        return {4, static_cast<char32_t>(byte & 0x07)};
    return {0, 0};
}

// Length of the UTF-8 sequence at text[i], 0 when it is malformed (cut, overlong or no character).
size_t SequenceLength(std::string_view text, size_t i)
{
    const Lead lead = LeadOf(static_cast<uint8_t>(text[i]));
    if (lead.length == 0 || i + lead.length > text.size())
        return 0;
    if (lead.length == 1)
        return 1;
    char32_t code = lead.bits;
    for (size_t k = 1; k < lead.length; ++k)
    {
        const auto byte = static_cast<uint8_t>(text[i + k]);
        if ((byte & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte & 0x3F);
    }
    const bool overlong = (lead.length == 3 && code < 0x800) || (lead.length == 4 && code < 0x10000);
    const bool invalid = (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF;
    return overlong || invalid ? 0 : lead.length;
}
} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();)
    {
        const size_t length = SequenceLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string DecodeLegacyText(std::string_view bytes)
{
    return IsValidUtf8(bytes) ? std::string(bytes) : DecodeCp1252(bytes);
}

std::string DecodeCp1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes)
    {
        const auto byte = static_cast<uint8_t>(c);
        if (byte >= 0x80 && byte < 0xA0)
            AppendUtf8(out, kCp1252High[byte - 0x80]);
        else
            AppendUtf8(out, byte);
    }
    return out;
}

bool HasXmlControls(std::string_view text)
{
    // Maps run to megabytes: sixteen bytes are checked at once, with no branch inside the loop.
    using Bytes = uint8_t __attribute__((vector_size(16)));
    using Mask = int8_t __attribute__((vector_size(16)));
    Mask found{};
    size_t i = 0;
    for (; i + sizeof(Bytes) <= text.size(); i += sizeof(Bytes))
    {
        Bytes block;
        std::memcpy(&block, text.data() + i, sizeof(Bytes));
        found |= (block < 0x20) & (block != '\t') & (block != '\n') & (block != '\r');
    }
    uint64_t halves[2];
    std::memcpy(halves, &found, sizeof(halves));
    bool tail = false;
    for (; i < text.size(); ++i)
        tail |= !IsXmlChar(text[i]);
    return (halves[0] | halves[1]) != 0 || tail;
}

std::string StripXmlControls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        if (IsXmlChar(c))
            out += c;
    }
    return out;
}

std::string EscapeXmlText(std::string_view text)
{
    return Escape(text, false);
}

void AppendEscapedXmlText(std::string& out, std::string_view text)
{
    AppendEscaped(out, text, false);
}

std::string EscapeXmlAttribute(std::string_view text)
{
    return Escape(text, true);
}

std::string MakeXmlCommentText(std::string_view raw)
{
    const std::string text = DecodeLegacyText(raw);
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        if (c == '-' && !out.empty() && out.back() == '-')
            out += ' ';
        if (static_cast<uint8_t>(c) >= 0x20 || c == '\t')
            out += c;
    }
    if (!out.empty() && out.back() == '-')
        out += ' ';
    return out;
}

std::string LimitUtf8Characters(std::string_view text, size_t maxCharacters)
{
    size_t end = 0;
    for (size_t count = 0; end < text.size() && count < maxCharacters; ++count)
    {
        const size_t length = SequenceLength(text, end);
        end += length == 0 ? 1 : length;
    }
    return std::string(text.substr(0, end));
}
