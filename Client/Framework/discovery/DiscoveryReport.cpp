// Discovery's module state, its callbacks and the texts it reports.
#include "DiscoveryState.h"
#include "FrameworkDebug.h"
#include "FrameworkPlatform.h"
#include "FrameworkStatusCodes.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
constexpr size_t kTextSize = 1024;
constexpr uint32_t kRioErrorTextSize = 256;

DiscoveryState g_discovery;

// Appends a message to a buffer of ulSize characters, after a newline when it is not empty; false when
// it does not fit.
bool AppendMessage(char* pszBuffer, uint32_t ulSize, const char* pszMessage)
{
    const size_t used = std::strlen(pszBuffer);
    const size_t need = used + 1 + std::strlen(pszMessage);
    if (need >= ulSize)
        return false;
    if (used > 0)
        std::strcat(pszBuffer, "\n");
    std::strcat(pszBuffer, pszMessage);
    return true;
}
} // namespace

DiscoveryState& TWFM_Discovery()
{
    return g_discovery;
}

void TWFM_ResetDiscoveryState()
{
    g_discovery = DiscoveryState{};
}

namespace
{
template <typename Fn>
uint32_t StoreCallback(Fn& slot, void*& user, Fn pfn, void* pUser, const char* pszName)
{
    slot = pfn;
    user = pUser;
    DebugPrintf(TWFM_DEBUG_DISCOVERY, "%s callback has been registered.\n", pszName);
    return 1;
}
} // namespace

uint32_t RegisterProgressReportCallback(TWFM_ProgressReportFn pfn, void* pUser)
{
    return StoreCallback(g_discovery.pfnProgress, g_discovery.pProgressUser, pfn, pUser, "ProgressReport");
}

uint32_t RegisterLogCallback(TWFM_LogFn pfn, void* pUser)
{
    return StoreCallback(g_discovery.pfnLog, g_discovery.pLogUser, pfn, pUser, "Log");
}

uint32_t RegisterFoundPECallback(TWFM_FoundPEFn pfn, void* pUser)
{
    return StoreCallback(g_discovery.pfnFoundPE, g_discovery.pFoundPEUser, pfn, pUser, "FoundPE");
}

uint32_t RegisterReportErrorCallback(TWFM_ReportErrorFn pfn, void* pUser)
{
    return StoreCallback(g_discovery.pfnReportError, g_discovery.pReportErrorUser, pfn, pUser, "ReportError");
}

namespace
{
// Formats into the 1024-character buffer the callbacks get.
void SendText(void (*pfn)(const char*, void*), void* pUser, const char* pszFormat, va_list args)
{
    if (!pfn)
        return;
    char szText[kTextSize];
    std::vsnprintf(szText, sizeof szText, pszFormat, args);
    pfn(szText, pUser);
}
} // namespace

void ReportProgress(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    SendText(g_discovery.pfnProgress, g_discovery.pProgressUser, pszFormat, args);
    va_end(args);
}

void LogDiscoveryText(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    SendText(g_discovery.pfnLog, g_discovery.pLogUser, pszFormat, args);
    va_end(args);
}

void ReportFoundPE(uint32_t ulIsHost, uint16_t wDeviceID, uint16_t wVendorID, uint32_t ulDestID,
                   uint8_t ucHopCount)
{
    if (g_discovery.pfnFoundPE)
        g_discovery.pfnFoundPE(ulIsHost, wDeviceID, wVendorID, ulDestID, ucHopCount,
                               g_discovery.pFoundPEUser);
}

uint32_t CheckStepStatus(uint32_t ulReport, const char* pszDoing, char* pszBuffer, uint32_t ulBufferSize,
                         int32_t lStatus)
{
    if (lStatus == 0)
        return 0;
    char szMessage[kTextSize];
    char szRio[kRioErrorTextSize] = {};
    if (lStatus == TWFM_ERR_RAPIDIO && GetRioErrorText(szRio, sizeof szRio) == 0)
        std::snprintf(szMessage, sizeof szMessage, "A RapidIO error was encountered while %s\n%s", pszDoing,
                      szRio);
    else if (lStatus == TWFM_ERR_RAPIDIO)
        std::snprintf(
            szMessage, sizeof szMessage,
            "A RapidIO error was encountered while %s\n%s\nAn attempt to obtain additional information "
            "describing the error was unsuccessful.",
            pszDoing, TWFM_GetErrorText(lStatus));
    else
        std::snprintf(szMessage, sizeof szMessage, "The following error was encountered while %s\n[%d] %s",
                      pszDoing, -lStatus, TWFM_GetErrorText(lStatus));
    if (!AppendMessage(pszBuffer, ulBufferSize, szMessage))
        return 1;
    if (ulReport)
    {
        LogDiscoveryText("%s\n", szMessage);
        if (g_discovery.pfnReportError)
            g_discovery.pfnReportError(szMessage, lStatus, g_discovery.pReportErrorUser);
    }
    return 1;
}

bool StepFailed(int32_t lStatus, const char* pszDoing)
{
    return CheckStepStatus(1, pszDoing, g_discovery.szErrorText, sizeof g_discovery.szErrorText, lStatus) !=
           0;
}

void NoteStepFailure(int32_t lStatus, const char* pszDoing)
{
    CheckStepStatus(0, pszDoing, g_discovery.szErrorText, sizeof g_discovery.szErrorText, lStatus);
}

void AppendErrorText(const char* pszFormat, ...)
{
    char szText[kTextSize];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof szText, pszFormat, args);
    va_end(args);
    AppendMessage(g_discovery.szErrorText, sizeof g_discovery.szErrorText, szText);
    LogDiscoveryText("%s\n", szText);
}

void ClearErrorText()
{
    g_discovery.szErrorText[0] = '\0';
}
