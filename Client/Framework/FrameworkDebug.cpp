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

uint32_t DebugTextWanted(uint32_t ulCategory)
{
    const TWFM_PlatformCallbacks& platform = TWFM_State().platform;
    return GetDebugCategory(ulCategory) && platform.pfnDebugPrint &&
                   (!platform.pfnDebugWanted || platform.pfnDebugWanted(platform.pContext))
               ? 1
               : 0;
}

void DebugPrintf(uint32_t ulCategory, const char* pszFormat, ...)
{
    const TWFM_PlatformCallbacks& platform = TWFM_State().platform;
    if (!DebugTextWanted(ulCategory))
        return;
    char szText[1024];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof szText, pszFormat, args);
    va_end(args);
    platform.pfnDebugPrint(platform.pContext, szText);
}
