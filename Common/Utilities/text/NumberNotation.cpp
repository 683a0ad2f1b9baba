#include "NumberNotation.h"

#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>

namespace
{

std::atomic<int> g_defaultBase{16};

const char* const kInvalidEntry = "Invalid data entry.";

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c)
{
    c = Lower(c);
    return c >= 'a' && c <= 'z';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The value of c as a digit of radix, or -1.
int DigitValue(char c, int radix)
{
    c = Lower(c);
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    return value < radix ? value : -1;
}

bool AllDigits(std::string_view text, int radix)
{
    for (char c : text)
        if (DigitValue(c, radix) < 0)
            return false;
    return true;
}

char SuffixOf(int radix)
{
    return radix == 2 ? 'b' : radix == 10 ? 'd' : 'h';
}

int RadixOfSuffix(char c)
{
    c = Lower(c);
    return c == 'b' ? 2 : c == 'd' ? 10 : c == 'h' ? 16 : 0;
}

// The digits of a text written in radix: a final letter that is no digit must be the radix's suffix.
// Empty when the text holds no digits or the final letter is another one.
std::optional<std::string_view> DigitsOf(std::string_view text, int radix)
{
    if (!text.empty() && IsLetter(text.back()) && DigitValue(text.back(), radix) < 0)
    {
        if (Lower(text.back()) != SuffixOf(radix))
            return std::nullopt;
        text.remove_suffix(1);
    }
    if (text.empty())
        return std::nullopt;
    return text;
}

// value = value * radix + digit, false when the result does not fit.
template <typename T>
bool MulAdd(T& value, int radix, int digit)
{
    return !__builtin_mul_overflow(value, static_cast<T>(radix), &value) &&
           !__builtin_add_overflow(value, static_cast<T>(digit), &value);
}

bool MulAdd(CUInt128& value, int radix, int digit)
{
    uint64_t carry = static_cast<uint64_t>(digit);
    for (int i = 0; i < 4; ++i)
    {
        const uint64_t part = uint64_t{value.Word(i)} * static_cast<uint64_t>(radix) + carry;
        value.SetWord(i, static_cast<uint32_t>(part));
        carry = part >> 32;
    }
    return carry == 0;
}

// Digits of radix into a value of type T; blanks between them are skipped. Empty on any other
// character and on a value too wide for T.
template <typename T>
std::optional<T> Convert(std::string_view text, int radix)
{
    const std::optional<std::string_view> digits = DigitsOf(text, radix);
    if (!digits)
        return std::nullopt;
    T value{};
    bool any = false;
    for (char c : *digits)
    {
        if (IsBlank(c))
            continue;
        const int digit = DigitValue(c, radix);
        if (digit < 0 || !MulAdd(value, radix, digit))
            return std::nullopt;
        any = true;
    }
    if (!any)
        return std::nullopt;
    return value;
}

template <typename T>
bool TextTo(int radix, std::string_view text, T* out)
{
    if (radix != 2 && radix != 10 && radix != 16)
        return false;
    const std::optional<T> value = Convert<T>(text, radix);
    if (!value)
        return false;
    *out = *value;
    return true;
}

// Trimmed, without blanks and underscores.
std::string CompactEntry(std::string_view text)
{
    std::string compact;
    for (char c : text)
        if (!IsBlank(c) && c != '_')
            compact += c;
    return compact;
}

// The radix of an entry. With the radix the field showed its value in, a text is read in that radix
// unless it ends in the suffix of another radix that is no digit of the shown one. A lone letter has
// no digits before a suffix, so the general rule reads it (a lone B or D is hexadecimal).
bool EntryRadix(int* radix, const std::string& text, int shownRadix)
{
    if ((shownRadix != 2 && shownRadix != 10 && shownRadix != 16) || (text.size() == 1 && IsLetter(text[0])))
        return GetTextRadix(radix, text);
    if (text.empty())
        return false;
    const int suffixRadix = RadixOfSuffix(text.back());
    *radix = (suffixRadix != 0 && DigitValue(text.back(), shownRadix) < 0) ? suffixRadix : shownRadix;
    return true;
}

template <typename T>
bool ParseEntry(std::string_view text, T* out, bool showError, int shownRadix)
{
    const std::string compact = CompactEntry(text);
    int radix = 0;
    if (EntryRadix(&radix, compact, shownRadix) && TextTo(radix, compact, out))
        return true;
    if (showError)
        ShowMessage(kInvalidEntry);
    return false;
}

// An underscore before every group of four digits from the right; text ends in 'h'.
std::string Grouped(std::string text)
{
    for (int pos = static_cast<int>(text.size()) - 5; pos > 0; pos -= 4)
        text.insert(static_cast<size_t>(pos), 1, '_');
    return text;
}

} // namespace

bool IsBinaryText(std::string_view text)
{
    if (text.size() == 1)
        return text[0] == '0' || text[0] == '1';
    const std::optional<std::string_view> digits = DigitsOf(text, 2);
    return digits && AllDigits(*digits, 2);
}

bool IsDecimalText(std::string_view text)
{
    const std::optional<std::string_view> digits = DigitsOf(text, 10);
    return digits && AllDigits(*digits, 10);
}

bool IsHexText(std::string_view text)
{
    const std::optional<std::string_view> digits = DigitsOf(text, 16);
    return digits && AllDigits(*digits, 16);
}

bool GetTextRadix(int* radix, std::string_view text)
{
    // A lone B or D is a hexadecimal digit; a lone h holds no digit at all and is refused by IsHexText.
    *radix = 0;
    if (IsBinaryText(text))
        *radix = IsDecimalText(text) ? 10 : 2;
    else if (IsDecimalText(text))
        *radix = 10;
    else if (IsHexText(text))
        *radix = 16;
    return *radix != 0;
}

std::optional<uint32_t> BinaryTextToDword(std::string_view text)
{
    return Convert<uint32_t>(text, 2);
}

std::optional<uint64_t> BinaryTextToQword(std::string_view text)
{
    return Convert<uint64_t>(text, 2);
}

std::optional<uint32_t> DecimalTextToDword(std::string_view text)
{
    return Convert<uint32_t>(text, 10);
}

std::optional<uint64_t> DecimalTextToQword(std::string_view text)
{
    return Convert<uint64_t>(text, 10);
}

std::optional<uint32_t> HexTextToDword(std::string_view text)
{
    return Convert<uint32_t>(text, 16);
}

std::optional<uint64_t> HexTextToQword(std::string_view text)
{
    return Convert<uint64_t>(text, 16);
}

std::optional<CUInt128> BinaryTextToUInt128(std::string_view text)
{
    return Convert<CUInt128>(text, 2);
}

std::optional<CUInt128> DecimalTextToUInt128(std::string_view text)
{
    return Convert<CUInt128>(text, 10);
}

std::optional<CUInt128> HexTextToUInt128(std::string_view text)
{
    return Convert<CUInt128>(text, 16);
}

bool TextToDword(int radix, std::string_view text, uint32_t* out)
{
    return TextTo(radix, text, out);
}

bool TextToQword(int radix, std::string_view text, uint64_t* out)
{
    return TextTo(radix, text, out);
}

bool TextToUInt128(int radix, std::string_view text, CUInt128* out)
{
    return TextTo(radix, text, out);
}

bool ParseDwordEntry(std::string_view text, uint32_t* out, bool showError, int shownRadix)
{
    return ParseEntry(text, out, showError, shownRadix);
}

bool ParseQwordEntry(std::string_view text, uint64_t* out, bool showError, int shownRadix)
{
    return ParseEntry(text, out, showError, shownRadix);
}

bool ParseUInt128Entry(std::string_view text, CUInt128* out, bool showError, int shownRadix)
{
    return ParseEntry(text, out, showError, shownRadix);
}

std::string DwordToBinaryText(uint32_t value, int nBits)
{
    std::string text;
    for (int bit = std::min(nBits, 32) - 1; bit >= 0; --bit)
    {
        text += ((value >> bit) & 1) ? '1' : '0';
        if (bit % 4 == 0)
            text += ' ';
    }
    return text;
}

std::string FormatDwordText(int radix, uint32_t value, int nBits, bool suffix)
{
    return FormatQwordText(radix, value, std::min(nBits, 32), suffix);
}

std::string FormatQwordText(int radix, uint64_t value, int nBits, bool suffix)
{
    const bool withSuffix = suffix && value >= 2;
    const auto low = static_cast<uint32_t>(value), high = static_cast<uint32_t>(value >> 32);
    switch (radix)
    {
    case 2:
        return (nBits <= 32
                    ? DwordToBinaryText(low, nBits)
                    : DwordToBinaryText(high, std::min(nBits, 64) - 32) + DwordToBinaryText(low, 32)) +
               (withSuffix ? "b" : "");
    case 10:
        return StringPrintf("%" PRIu64, value);
    case 16:
        return StringPrintf("%" PRIX64, value) + (withSuffix ? "h" : "");
    default:
        return {};
    }
}

std::string FormatWordText(int radix, uint16_t value)
{
    const char* suffix = value >= 2 ? (radix == 2 ? "b" : "d") : "";
    switch (radix)
    {
    case 2:
        return DwordToBinaryText(value, 16) + suffix;
    case 10:
        return StringPrintf("%u", unsigned{value}) + suffix;
    case 16:
        return StringPrintf("%04Xh", unsigned{value});
    default:
        return {};
    }
}

std::string FormatHexDwordGrouped(uint32_t value)
{
    return Grouped(StringPrintf("%" PRIX32 "h", value));
}

std::string FormatHexQwordGrouped(uint64_t value)
{
    return Grouped(StringPrintf("%" PRIX64 "h", value));
}

std::string FormatHexUInt128Grouped(const CUInt128& value)
{
    int top = 3;
    while (top > 0 && value.Word(top) == 0)
        --top;
    std::string text = StringPrintf("%" PRIX32, value.Word(top));
    for (int i = top - 1; i >= 0; --i)
        text += StringPrintf("%08" PRIX32, value.Word(i));
    return Grouped(text + "h");
}

int GetDefaultBase()
{
    return g_defaultBase.load();
}

void SetDefaultBase(int base)
{
    g_defaultBase.store(base);
}
