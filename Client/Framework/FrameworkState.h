#pragma once

#include "FrameworkPlatform.h"
#include "FrameworkTypes.h"
#include "HalInterface.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t MAXHALIONTERFACES = 256;

// One list of the route-list pool. bInUse, not a null entry array, marks a list as handed out: a list
// whose first entries could not be allocated still belongs to the caller it was given to.
struct TWFM_RoutePoolSlot
{
    RouteList list;
    bool bInUse;
};

// All module-level state of the framework in one place, so that tests can start from a clean slate.
struct TWFM_ModuleState
{
    TWFM_PlatformCallbacks platform{};
    bool bHasPlatform = false;

    // Framework settings.
    uint32_t ulUseLongDestIDs = 0;
    uint32_t ulTransactionPriority = 2;
    std::array<bool, 6> abDebugCategories{true, true, true, true, false, false};

    // HAL registry.
    std::array<const HalInterface*, MAXHALIONTERFACES> apHalInterfaces{};
    uint32_t ulNumHalInterfaces = 0;

    // Route-list pool, and the allocator of entry arrays (replaceable so tests can run out of memory).
    std::vector<TWFM_RoutePoolSlot> routePool;
    RouteEntry* (*pfnAllocRouteEntries)(uint32_t ulCount) = nullptr;
    size_t ulFirstFreeListHint = 0;

    // VDID settings; counts are clamped to the places a PE record has.
    uint32_t g_ulNumSwitchVDIDs = 2;
    uint32_t g_ulNumEPAcceptAllVDIDs = 2;
    uint32_t g_ulNumEPSecDestIDsVDIDs = 2;
    uint32_t g_ulNumEPVDIDs = 2;
    uint32_t g_ulImplemenationPreference = 1;
    // Step between destination IDs of an enumeration, set by discovery.
    uint32_t ulDestIDIncr = 1;

    // The best path of the last route search.
    std::vector<RouteHop> bestPath;

    // The last link failure since TWFM_ClearLinkFailure.
    bool bLinkFailure = false;
    int32_t lLinkFailureFramework = 0;
    int32_t lLinkFailureLink = 0;
};

extern TWFM_ModuleState g_twfmModuleState;

inline TWFM_ModuleState& TWFM_State()
{
    return g_twfmModuleState;
}
// Frees the route-list pool and restores every setting, the registry and the platform to their start.
void TWFM_ResetModuleState();
