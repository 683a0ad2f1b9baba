#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

// printf into a string of exactly the length needed; "" when the format cannot be formatted. Inline, so
// that shared objects that see only this folder's headers get their own copy.
inline std::string StringVPrintf(const char* format, va_list args)
{
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    return text;
}

inline std::string StringPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline std::string StringPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = StringVPrintf(format, args);
    va_end(args);
    return text;
}
