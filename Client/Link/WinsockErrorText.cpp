#include "WinsockErrorText.h"

#include <cstring>

std::string GetWinsockErrorText(int error)
{
    if (error <= 0)
        return "Unknown Error";
    char buffer[256] = {};
    // The GNU strerror_r returns its text, which need not be in buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    if (!text || std::strncmp(text, "Unknown error", 13) == 0)
        return "Unknown Error";
    return text;
}
