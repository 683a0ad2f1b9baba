#pragma once

// Bit arithmetic on numbers given and returned as text, for callers outside the suite (scripts through
// ctypes, other programs through dlopen). The library keeps no state.
//
// Argument conventions, kept from the library's first (32-bit Windows) callers so that the same
// argument lists still work:
// - Every text argument is the address of a pointer to a zero-terminated 8-bit string.
// - Numbers are hexadecimal without a prefix (leading blanks, a sign and a "0x" are accepted; reading
//   stops at the first character that is not a hexadecimal digit; an unreadable number is 0; digits
//   beyond the width are dropped from the top). DecToHex reads signed decimal text.
// - width is decimal text, "32" or "64"; any other width writes nothing. count is decimal text.
// - Results are lower-case hexadecimal without leading zeros (HexToDec: signed decimal).
// - Every function takes one more 32-bit argument at the end, which it ignores. Those callers used the
//   stdcall convention (the callee removed the arguments); Linux has no stdcall, so the functions use
//   the platform's C convention with the same argument list.
// - Every function returns 1, also when it wrote nothing: a caller cannot detect a bad width.
//
// The result is copied into the buffer that *out addresses, which the caller provides without saying its
// size. It must hold at least CORRANT_HEX_RESULT_SIZE bytes for the hexadecimal results and
// CORRANT_DEC_RESULT_SIZE bytes for HexToDec; no function ever writes more than that.

#include <stdint.h>

#define CORRANT_HEX_RESULT_SIZE 17
#define CORRANT_DEC_RESULT_SIZE 21

#define CORRANT_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C"
{
#endif

    // a * b + c
    CORRANT_EXPORT uint8_t DoAdd(const char* const* a, const char* const* b, const char* const* c,
                                 const char* const* width, char* const* out, int32_t unused);
    // value << count; width 32 takes the count modulo 32, width 64 gives 0 for a count of 64 or more.
    CORRANT_EXPORT uint8_t ShiftLeft(const char* const* value, const char* const* count,
                                     const char* const* width, char* const* out, int32_t unused);
    // value >> count with zeros shifted in; counts as for ShiftLeft.
    CORRANT_EXPORT uint8_t ShiftRight(const char* const* value, const char* const* count,
                                      const char* const* width, char* const* out, int32_t unused);
    CORRANT_EXPORT uint8_t DoAndOp(const char* const* a, const char* const* b, const char* const* width,
                                   char* const* out, int32_t unused);
    CORRANT_EXPORT uint8_t DoOrOp(const char* const* a, const char* const* b, const char* const* width,
                                  char* const* out, int32_t unused);
    // The 64-bit value of signed decimal text, as hexadecimal.
    CORRANT_EXPORT uint8_t DecToHex(const char* const* in, char* const* out, int32_t unused);
    // The 64-bit value of hexadecimal text, as signed decimal.
    CORRANT_EXPORT uint8_t HexToDec(const char* const* in, char* const* out, int32_t unused);

#ifdef __cplusplus
}
#endif
