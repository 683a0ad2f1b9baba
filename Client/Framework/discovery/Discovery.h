#pragma once

#include "FrameworkTypes.h"

#include <cstdint>

// Standard discovery and enumeration of a fabric from the host PE: a depth-first walk by maintenance
// accesses through the HAL dispatchers, with temporary routes for the probe ID in the switches between
// the host and the frontier and a breadcrumb in every PE's Component Tag CSR.

// Bits of the flag word of Discover.
constexpr uint32_t TWFM_DISC_ENUMERATE = 0x0001;
constexpr uint32_t TWFM_DISC_USE_LONG_DEST_IDS = 0x0002;
constexpr uint32_t TWFM_DISC_NO_LOCKS = 0x0004;
constexpr uint32_t TWFM_DISC_BREAK_LOCKS = 0x0008;
constexpr uint32_t TWFM_DISC_IGNORE_LOCKS = 0x0010;
constexpr uint32_t TWFM_DISC_TRY_ALL_CLOCK_RATES = 0x0020;
constexpr uint32_t TWFM_DISC_SCAN_EXISTING_PE_IDS = 0x0040;
constexpr uint32_t TWFM_DISC_SET_DISCOVERED = 0x0080;
constexpr uint32_t TWFM_DISC_SET_RESPONSE_TIMEOUT = 0x0100;
constexpr uint32_t TWFM_DISC_UPLOAD_ROUTING_TABLES = 0x0200;
constexpr uint32_t TWFM_DISC_SKIP_UPLOAD_UNUSED_PORTS = 0x0400;
constexpr uint32_t TWFM_DISC_SET_LINK_TIMEOUT = 0x2000;
constexpr uint32_t TWFM_DISC_ASSIGN_VDIDS = 0x4000;

constexpr uint32_t TWFM_DISC_MAX_SCAN_IDS = 1000;
constexpr uint32_t TWFM_DISC_MAX_SWITCHES = 50;
constexpr uint32_t TWFM_DISC_ERROR_TEXT_SIZE = 5000;

// Callbacks of the discovery engine; each gets back the user pointer given at registration.
using TWFM_ProgressReportFn = void (*)(const char* pszText, void* pUser);
using TWFM_LogFn = void (*)(const char* pszText, void* pUser);
using TWFM_FoundPEFn = void (*)(uint32_t ulIsHost, uint16_t wDeviceID, uint16_t wVendorID, uint32_t ulDestID,
                                uint8_t ucHopCount, void* pUser);
using TWFM_ReportErrorFn = int32_t (*)(const char* pszText, int32_t lStatus, void* pUser);

uint32_t RegisterProgressReportCallback(TWFM_ProgressReportFn pfn, void* pUser);
uint32_t RegisterLogCallback(TWFM_LogFn pfn, void* pUser);
uint32_t RegisterFoundPECallback(TWFM_FoundPEFn pfn, void* pUser);
uint32_t RegisterReportErrorCallback(TWFM_ReportErrorFn pfn, void* pUser);

// Walks the fabric and fills pNewNetwork (its arrays and capacities are the caller's; its counts are
// reset). pOldNetwork, the previous map, may be null. Returns 0 or the framework status of the step
// that ended the walk.
int32_t Discover(uint32_t ulFlags, uint32_t ulResponseTimeout, uint32_t ulLinkTimeout,
                 const uint32_t* pulScanIDs, uint32_t ulNumScanIDs, uint32_t ulPriority,
                 uint32_t ulHostDestID, uint32_t ulFirstDestID, uint32_t ulDestIDIncr,
                 RioNetwork* pOldNetwork, RioNetwork* pNewNetwork);

// 0 for status 0; otherwise appends the step's message to the error text (when it fits), reports it when
// asked, and returns 1.
uint32_t CheckStepStatus(uint32_t ulReport, const char* pszDoing, char* pszBuffer, uint32_t ulBufferSize,
                         int32_t lStatus);

// Asks the walk in progress to stop before its next PE. It then unwinds as after a failure: every
// switch's temporary entries are put back and every lock it holds is given back; Discover returns
// TWFM_ERR_UNSPECIFIED.
void TWFM_RequestDiscoveryStop();

// Clears every piece of walk state and the registered callbacks (for a fresh start in tests).
void TWFM_ResetDiscoveryState();
