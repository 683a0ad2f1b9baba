#include "Corrant.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace
{

// Reads a number the way scanf's %x and %d do (leading blanks, a sign, for hexadecimal an optional
// "0x"), but with a defined rule for overflow: the value keeps its low 64 bits. Unreadable text is 0.
uint64_t ParseNumber(const char* const* arg, unsigned base)
{
    const char* p = (arg != nullptr && *arg != nullptr) ? *arg : "";
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const bool negative = (*p == '-');
    if (*p == '-' || *p == '+')
        ++p;
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    uint64_t value = 0;
    for (;; ++p)
    {
        unsigned digit = 0;
        if (*p >= '0' && *p <= '9')
            digit = static_cast<unsigned>(*p - '0');
        else if (base == 16 && *p >= 'a' && *p <= 'f')
            digit = static_cast<unsigned>(*p - 'a' + 10);
        else if (base == 16 && *p >= 'A' && *p <= 'F')
            digit = static_cast<unsigned>(*p - 'A' + 10);
        else
            break;
        value = value * base + digit;
    }
    return negative ? 0 - value : value;
}

uint64_t Hex(const char* const* arg)
{
    return ParseNumber(arg, 16);
}
uint64_t Dec(const char* const* arg)
{
    return ParseNumber(arg, 10);
}

// 32, 64, or 0 for a width the library does not handle.
unsigned Width(const char* const* arg)
{
    const uint64_t width = Dec(arg);
    return (width == 32 || width == 64) ? static_cast<unsigned>(width) : 0;
}

// Copies the result into the caller's buffer. text never exceeds CORRANT_DEC_RESULT_SIZE bytes, so the
// write is bounded by what the header promises.
void Store(char* const* out, const char* text)
{
    if (out != nullptr && *out != nullptr)
        std::memcpy(*out, text, std::strlen(text) + 1);
}

void StoreHex(char* const* out, uint64_t value)
{
    char text[CORRANT_HEX_RESULT_SIZE];
    std::snprintf(text, sizeof text, "%" PRIx64, value);
    Store(out, text);
}

void StoreResult(char* const* out, unsigned width, uint64_t value)
{
    if (width == 32)
        StoreHex(out, static_cast<uint32_t>(value));
    else if (width == 64)
        StoreHex(out, value);
}

uint64_t ShiftCount(const char* const* count, unsigned width)
{
    // A negative count reads as a huge one: 31 or more bits for width 32, and 0 for width 64.
    const uint64_t n = Dec(count);
    return width == 32 ? (n & 31) : n;
}

} // namespace

extern "C"
{

    uint8_t DoAdd(const char* const* a, const char* const* b, const char* const* c, const char* const* width,
                  char* const* out, int32_t)
    {
        // The low 32 bits of the 64-bit result depend only on the low 32 bits of the operands.
        StoreResult(out, Width(width), Hex(a) * Hex(b) + Hex(c));
        return 1;
    }

    uint8_t ShiftLeft(const char* const* value, const char* const* count, const char* const* width,
                      char* const* out, int32_t)
    {
        const unsigned w = Width(width);
        const uint64_t n = ShiftCount(count, w);
        StoreResult(out, w, n >= 64 ? 0 : Hex(value) << n);
        return 1;
    }

    uint8_t ShiftRight(const char* const* value, const char* const* count, const char* const* width,
                       char* const* out, int32_t)
    {
        const unsigned w = Width(width);
        const uint64_t n = ShiftCount(count, w);
        const uint64_t v = (w == 32) ? static_cast<uint32_t>(Hex(value)) : Hex(value);
        StoreResult(out, w, n >= 64 ? 0 : v >> n);
        return 1;
    }

    uint8_t DoAndOp(const char* const* a, const char* const* b, const char* const* width, char* const* out,
                    int32_t)
    {
        StoreResult(out, Width(width), Hex(a) & Hex(b));
        return 1;
    }

    uint8_t DoOrOp(const char* const* a, const char* const* b, const char* const* width, char* const* out,
                   int32_t)
    {
        StoreResult(out, Width(width), Hex(a) | Hex(b));
        return 1;
    }

    uint8_t DecToHex(const char* const* in, char* const* out, int32_t)
    {
        StoreHex(out, Dec(in));
        return 1;
    }

    uint8_t HexToDec(const char* const* in, char* const* out, int32_t)
    {
        char text[CORRANT_DEC_RESULT_SIZE];
        std::snprintf(text, sizeof text, "%" PRId64, static_cast<int64_t>(Hex(in)));
        Store(out, text);
        return 1;
    }

} // extern "C"
