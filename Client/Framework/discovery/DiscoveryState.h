#pragma once

#include "Discovery.h"
#include "FrameworkTypes.h"

#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

// The module state of a discovery: its settings, the walk state and the registered callbacks.
struct SwitchStackEntry
{
    uint16_t wVendorID;
    uint16_t wDeviceID;
    uint32_t ulDestID; // ID used to reach the switch
    uint8_t ucLocalPort;
    uint8_t ucHopCount;
    uint8_t ucTable;     // FFh for one shared table, else the input port on the host side
    uint8_t ucRoutePort; // the port being explored
};

struct RememberedRoute
{
    uint32_t ulStackEntry;
    uint16_t wRouteDestID;
    uint8_t ucRoutePort;
    uint32_t ulType;
    uint32_t ulSpecialType;
};

struct DiscoveryState
{
    // Settings.
    uint32_t ulFlags = 0;
    uint32_t ulPriority = 2;
    uint32_t ulHostDestID = 0;
    uint32_t ulFirstDestID = 0;
    uint32_t ulDestIDIncr = 1;
    uint32_t ulResponseTimeout = 0;
    uint32_t ulLinkTimeout = 0;
    RioNetwork* pOldNetwork = nullptr;
    RioNetwork* pNetwork = nullptr;
    uint32_t ulNextDestID = 0;
    uint32_t ulNodeCounter = 0;
    uint32_t ulProbeID = 0xFF;

    // Walk state.
    std::vector<uint32_t> scanSequence;
    std::vector<SwitchStackEntry> switchStack;
    // Every entry a temporary route overwrote, kept until its switch is popped: a long scan sequence
    // overwrites many, and each must be restored for the fabric to be left as found.
    std::vector<RememberedRoute> rememberedRoutes;
    std::set<std::pair<uint32_t, uint16_t>> rememberedKeys; // (stack index, ID) of each remembered route
    // Default ports a temporary route took over where the table could not hold the ID, by stack index.
    std::vector<std::pair<uint32_t, uint8_t>> rememberedDefaultPorts;
    std::set<uint32_t> givenDestIDs; // destination IDs this enumeration has handed out
    uint32_t ulBreadcrumbBase = 0;
    std::minstd_rand breadcrumbGenerator;
    bool bGeneratorSeeded = false;
    bool bStopRequested = false; // the walk stops at its next PE, unwinding
    char szErrorText[TWFM_DISC_ERROR_TEXT_SIZE] = {};

    // Callbacks.
    TWFM_ProgressReportFn pfnProgress = nullptr;
    void* pProgressUser = nullptr;
    TWFM_LogFn pfnLog = nullptr;
    void* pLogUser = nullptr;
    TWFM_FoundPEFn pfnFoundPE = nullptr;
    void* pFoundPEUser = nullptr;
    TWFM_ReportErrorFn pfnReportError = nullptr;
    void* pReportErrorUser = nullptr;

    bool Has(uint32_t ulFlag) const { return (ulFlags & ulFlag) != 0; }
    bool LongIDs() const { return Has(TWFM_DISC_USE_LONG_DEST_IDS); }
};

DiscoveryState& TWFM_Discovery();

// Text out of the walk. The formats are the framework's own; text from devices or the probe goes in
// as an argument.
void ReportProgress(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
void LogDiscoveryText(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
void ReportFoundPE(uint32_t ulIsHost, uint16_t wDeviceID, uint16_t wVendorID, uint32_t ulDestID,
                   uint8_t ucHopCount);
// Checks a step with the walk's error text, reporting a failure.
bool StepFailed(int32_t lStatus, const char* pszDoing);
// Records a failure in the error text without reporting it.
void NoteStepFailure(int32_t lStatus, const char* pszDoing);
// Appends a line to the error text (when it fits) and logs it.
void AppendErrorText(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
void ClearErrorText();

// Switch stack and temporary routes.
int32_t PushSwitch(uint16_t wVendorID, uint16_t wDeviceID, uint8_t ucLocalPort, uint32_t ulDestID,
                   uint8_t ucHopCount, uint8_t ucTable, uint8_t ucRoutePort);
int32_t PopSwitch(bool bRestore);
int32_t BuildRoute(uint16_t wDestID, bool bRemember);
int32_t RememberRoute(uint32_t ulStackEntry, uint16_t wDestID, uint8_t ucPort, uint32_t ulType,
                      uint32_t ulSpecialType);
int32_t RestoreRoute(uint32_t ulStackEntry);

// Scan sequence.
void InitScanSequence(const RioNetwork* pNetwork);
void InsertScanID(uint32_t ulID);
void DeleteScanID(uint32_t ulID);
void AddOldNetworkIDs(const RioPE* pParent, uint32_t ulParentPort);
void LogScanSequence();

// Records.
RioPE* AddNullPE(RioPE* pParent, uint32_t ulPort);
RioPE* AddUnknownEndpoint(RioPE* pParent, uint32_t ulPort, const char* pszComment);
RioConnection* AddConnection(const RioPE* pA, uint32_t ulPortA, const RioPE* pB, uint32_t ulPortB,
                             uint32_t ulStatus);
// The parent's unique ID followed by the four values in lower-case hexadecimal, cut to the field's size
// (false when it had to be cut). The text has no separators: maps store it in this form.
bool BuildUniqueID(char* pszOut, const char* pszParent, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
// The next destination ID of the enumeration: never the probe ID, the host's ID or one already given,
// and never past the largest ID of the selected size. -10 when none is left.
int32_t TakeNextDestID(uint32_t* pulID);
void MarkDestIDGiven(uint32_t ulID);

// The walk.
int32_t WalkFromHost(uint32_t ulHostID);
int32_t DiscoverPE(uint32_t ulHostID, uint8_t ucHop, uint32_t ulParentNode, uint32_t ulParentPort,
                   uint32_t ulParentDestID, uint8_t ucParentHop);
// Takes the lock of a PE as the walk's settings say; *pbLocked tells whether it is held.
int32_t LockPE(uint16_t wVendorID, uint16_t wDeviceID, uint32_t ulDestID, uint8_t ucHop, uint32_t ulHostID,
               bool* pbLocked);
// Writes the time-outs the settings ask for (the response time-out only when bResponse).
int32_t SetPETimeouts(uint16_t wVendorID, uint16_t wDeviceID, uint32_t ulDestID, uint8_t ucHop,
                      bool bResponse, const char* pszResponseDoing, const char* pszLinkDoing);
// Clears a port's errors, noting what stays in the error text; bHost picks the host or local texts.
void ClearPortErrorsNoting(uint16_t wVendorID, uint16_t wDeviceID, uint32_t ulDestID, uint8_t ucHop,
                           uint8_t ucPort, bool bHost);
