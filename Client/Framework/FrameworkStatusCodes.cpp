#include "FrameworkStatusCodes.h"

#include <array>
#include <cstdio>

namespace
{
constexpr std::array<const char*, 17> kTexts = {
    "No Error.",
    "Unable to open local RIO device.",
    "Unspecified error encountered.",
    "Tarnwick Driver Error: Driver is not open.",
    "Tarnwick Driver Error: Invalid parameter detected.",
    "Tarnwick Driver Error: RapidIO error.",
    "A RapidIO timeout has occurred.",
    "Another host has a higher priority.",
    "Another host already acquired the specified PE.",
    "HAL operation is not supported.",
    "Invalid parameter specified on function call.",
    "Switch cannot suport requested routing.",
    "There are too many switches in the network.",
    "Device is not a switch.",
    "Not enough memory to complete operation.",
    "Link request failed.",
    "Child process error.",
};
char g_szErrorText[64];
} // namespace

const char* TWFM_GetErrorText(int32_t lStatus)
{
    const bool known = lStatus <= 0 && lStatus > -static_cast<int32_t>(kTexts.size());
    std::snprintf(g_szErrorText, sizeof g_szErrorText, "%s", known ? kTexts[-lStatus] : "Unknown error.");
    return g_szErrorText;
}
