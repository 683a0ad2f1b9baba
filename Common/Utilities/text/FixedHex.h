#pragma once

#include <cstdint>
#include <string_view>

// Fixed-width hexadecimal fields of record formats: every character a digit of either case, no prefix,
// suffix, sign or blank, at most 8 digits. False for anything else, including an empty field.
inline bool ParseFixedHex(std::string_view field, uint32_t& value)
{
    if (field.empty() || field.size() > 8)
        return false;
    value = 0;
    for (const char c : field)
    {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0)
            return false;
        value = value << 4 | uint32_t(digit);
    }
    return true;
}
