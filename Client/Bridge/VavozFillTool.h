#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The fill tools of the bridge windows' buffers: "Fill with 0s", "Fill with Fs" and "Fill with >>>"
// (a hex byte pattern repeated), over a range checked against the buffer's size in 64 bits.
class CVavozFillTool
{
public:
    static constexpr size_t kMostPatternBytes = 256;

    enum class Field
    {
        None,
        Start,
        Count,
    };

    struct Result
    {
        bool ok = true;
        std::string message;
        Field field = Field::None;
        uint32_t start = 0;
        uint32_t count = 0;
    };

    // The range the two fields give, or the message of the first that does not hold.
    static Result CheckRange(const std::string& startText, const std::string& countText, uint64_t size);
    // Fills the range with one byte.
    static Result FillByte(std::vector<uint8_t>& buffer, const std::string& startText,
                           const std::string& countText, uint8_t value);
    // Fills the range with the pattern the text gives; patternText is rewritten as the bytes ("12 AB ").
    static Result FillPattern(std::vector<uint8_t>& buffer, const std::string& startText,
                              const std::string& countText, std::string& patternText);

    // Hex digits in pairs, high nibble first, every other character skipped; one character alone gets
    // a leading 0; a trailing lone digit is dropped; at most kMostPatternBytes bytes are kept.
    static std::vector<uint8_t> ParsePattern(const std::string& text);
    static std::string PatternText(const std::vector<uint8_t>& pattern);
};
