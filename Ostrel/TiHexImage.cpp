#include "TiHexImage.h"

#include <algorithm>
#include <charconv>

namespace
{
// The next line of text from at, without its line end; false at the end.
bool NextLine(std::string_view text, size_t& at, std::string_view& line)
{
    if (at >= text.size())
        return false;
    const size_t end = text.find('\n', at);
    line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

bool ParseHex(std::string_view text, uint32_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseAddressLine(std::string_view line, uint32_t& address)
{
    if (line.substr(0, 2) != "$A")
        return false;
    line.remove_prefix(2);
    while (!line.empty() && (line.back() == ',' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line.size() <= 8 && ParseHex(line, address);
}

bool ParseDataLine(std::string_view line, std::vector<uint8_t>& bytes)
{
    size_t at = 0;
    while (at < line.size())
    {
        if (line[at] == ' ' || line[at] == '\t' || line[at] == '\x02' || line[at] == '\x03')
        {
            ++at;
            continue;
        }
        const size_t end = line.find_first_of(" \t\x02\x03", at);
        const std::string_view pair =
            line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        uint32_t value = 0;
        if (pair.size() != 2 || !ParseHex(pair, value))
            return false;
        bytes.push_back(uint8_t(value));
        at += 2;
    }
    return true;
}
} // namespace

bool ParseTiHexImage(std::string_view text, TiHexImage& image)
{
    size_t at = 0;
    std::string_view line;
    TiHexImage parsed;
    if (!NextLine(text, at, line) || !NextLine(text, at, line) || !ParseAddressLine(line, parsed.loadAddress))
        return false;
    while (NextLine(text, at, line))
    {
        if (line.size() < 2)
            continue;
        if (line.substr(0, 2) == "$A" || !ParseDataLine(line, parsed.bytes))
            return false;
    }
    image = std::move(parsed);
    return true;
}
