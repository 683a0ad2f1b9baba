#include "FrameworkDebug.h"

#include "FrameworkState.h"

#include <cstdarg>
#include <cstdio>

void SetDebugCategory(uint32_t ulCategory, uint32_t ulEnable)
{
    if (ulCategory < TWFM_DEBUG_CATEGORIES)
        TWFM_State().abDebugCategories[ulCategory] = ulEnable != 0;
}

uint32_t GetDebugCategory(uint32_t ulCategory)
{
    return ulCategory < TWFM_DEBUG_CATEGORIES && TWFM_State().abDebugCategories[ulCategory] ? 1 : 0;
}

void DebugPrintf(uint32_t ulCategory, const char* pszFormat, ...)
{
    const TWFM_PlatformCallbacks& platform = TWFM_State().platform;
    if (!GetDebugCategory(ulCategory) || !platform.pfnDebugPrint)
        return;
    char szText[1024];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof szText, pszFormat, args);
    va_end(args);
    platform.pfnDebugPrint(platform.pContext, szText);
}
