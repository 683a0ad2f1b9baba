#pragma once

#include "UInt128.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The number notation of every edit field: unsigned numbers in binary, decimal or hexadecimal, the radix
// carried by a suffix letter b, d or h in either case. Blanks and underscores separate digits.
// Radix is 2, 10 or 16; any other radix gives the documented fallback.

// Validators; none of them trims. A text must hold at least one digit.
bool IsBinaryText(std::string_view text);
bool IsDecimalText(std::string_view text);
bool IsHexText(std::string_view text);

// The radix a text is written in: '101' is decimal, '101b' binary, 'FFb' hexadecimal FFB. A lone B or D is
// the hexadecimal digit; a lone h has no digits and is refused. Returns false with radix 0 when the text is
// no number.
bool GetTextRadix(int* radix, std::string_view text);

// Converters of validated text: the digits, then at most the suffix of their radix. Empty when the text
// is malformed or its value does not fit the width (nothing is cut or shifted away).
std::optional<uint32_t> BinaryTextToDword(std::string_view text);
std::optional<uint64_t> BinaryTextToQword(std::string_view text);
std::optional<uint32_t> DecimalTextToDword(std::string_view text);
std::optional<uint64_t> DecimalTextToQword(std::string_view text);
std::optional<uint32_t> HexTextToDword(std::string_view text);
std::optional<uint64_t> HexTextToQword(std::string_view text);
std::optional<CUInt128> BinaryTextToUInt128(std::string_view text);
std::optional<CUInt128> DecimalTextToUInt128(std::string_view text);
std::optional<CUInt128> HexTextToUInt128(std::string_view text);

// The converter of radix; false (out untouched) for a malformed text, a value too wide or another radix.
bool TextToDword(int radix, std::string_view text, uint32_t* out);
bool TextToQword(int radix, std::string_view text, uint64_t* out);
bool TextToUInt128(int radix, std::string_view text, CUInt128* out);

// What every edit field does with its text: trim, drop blanks and underscores, find the radix, convert.
// On failure out is untouched and, when showError is set, "Invalid data entry." is shown.
// shownRadix is the radix the field showed its value in (0: none). A text without a suffix of its own
// is then read in that radix, so that '12D' shown as hexadecimal reads back as 12Dh and not as 12.
bool ParseDwordEntry(std::string_view text, uint32_t* out, bool showError, int shownRadix = 0);
bool ParseQwordEntry(std::string_view text, uint64_t* out, bool showError, int shownRadix = 0);
bool ParseUInt128Entry(std::string_view text, CUInt128* out, bool showError, int shownRadix = 0);

// The low nBits bits (at most 32), most significant first, with a blank to the right of every group
// of four counted from bit 0: '0001 0010 ' for 0x12 in 8 bits.
std::string DwordToBinaryText(uint32_t value, int nBits);

// Values in radix; with suffix the binary and hexadecimal texts of values from 2 on end in b or h
// ('0' and '1' read back the same in every radix). Decimal never has a suffix. Another radix: "".
// A text shown without its suffix must be parsed with its radix as shownRadix.
std::string FormatDwordText(int radix, uint32_t value, int nBits, bool suffix);
std::string FormatQwordText(int radix, uint64_t value, int nBits, bool suffix);
// 16 bits: binary with b and decimal with d from 2 on; hexadecimal always '%04Xh'.
std::string FormatWordText(int radix, uint16_t value);

// Hexadecimal with h and an underscore before every group of four digits from the right: '1_2345h'.
std::string FormatHexDwordGrouped(uint32_t value);
std::string FormatHexQwordGrouped(uint64_t value);
// All 128 bits, leading zero words left out.
std::string FormatHexUInt128Grouped(const CUInt128& value);

// The radix in which the program shows values: 16 at start, changed by the default-base commands.
int GetDefaultBase();
void SetDefaultBase(int base);
