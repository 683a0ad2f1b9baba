#include "VavozFillTool.h"

#include "BridgeRange.h"
#include "NumberNotation.h"
#include "StringPrintf.h"

#include <cctype>

namespace
{
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

CVavozFillTool::Result Refuse(const char* message, CVavozFillTool::Field field)
{
    CVavozFillTool::Result result;
    result.ok = false;
    result.message = message;
    result.field = field;
    return result;
}
} // namespace

CVavozFillTool::Result CVavozFillTool::CheckRange(const std::string& startText, const std::string& countText,
                                                  uint64_t size)
{
    Result result;
    if (!ParseDwordEntry(startText, &result.start, false))
        return Refuse("Invalid start fill offset.", Field::Start);
    if (result.start >= size)
        return Refuse("Start fill offset too large.", Field::Start);
    if (!ParseDwordEntry(countText, &result.count, false))
        return Refuse("Invalid number of bytes to fill.", Field::Count);
    if (!CBridgeRange::Fits(result.start, result.count, size))
        return Refuse("Selected start fill offset and number of bytes to fill would cause overflow.",
                      Field::Count);
    return result;
}

CVavozFillTool::Result CVavozFillTool::FillByte(std::vector<uint8_t>& buffer, const std::string& startText,
                                                const std::string& countText, uint8_t value)
{
    Result result = CheckRange(startText, countText, buffer.size());
    if (result.ok)
        std::fill_n(buffer.begin() + result.start, result.count, value);
    return result;
}

CVavozFillTool::Result CVavozFillTool::FillPattern(std::vector<uint8_t>& buffer, const std::string& startText,
                                                   const std::string& countText, std::string& patternText)
{
    Result result = CheckRange(startText, countText, buffer.size());
    if (!result.ok || patternText.empty())
        return result;
    const std::vector<uint8_t> pattern = ParsePattern(patternText);
    patternText = PatternText(pattern);
    if (pattern.empty())
        return result;
    for (uint32_t i = 0; i < result.count; ++i)
        buffer[result.start + i] = pattern[i % pattern.size()];
    return result;
}

std::vector<uint8_t> CVavozFillTool::ParsePattern(const std::string& text)
{
    std::string digits = text.size() == 1 ? "0" + text : text;
    for (char& c : digits)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<uint8_t> pattern;
    int high = -1;
    for (const char c : digits)
    {
        const int digit = HexDigit(c);
        if (digit < 0)
            continue;
        if (high < 0)
        {
            high = digit;
            continue;
        }
        if (pattern.size() == kMostPatternBytes)
            break;
        pattern.push_back(static_cast<uint8_t>(high << 4 | digit));
        high = -1;
    }
    return pattern;
}

std::string CVavozFillTool::PatternText(const std::vector<uint8_t>& pattern)
{
    std::string text;
    for (const uint8_t byte : pattern)
        text += StringPrintf("%02X ", byte);
    return text;
}
