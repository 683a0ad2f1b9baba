/*
 * Keeps the family records and the global settings in the one module state returned by TWFM_State.
 * Records fill an array from the front, and lookups scan only the counted part. TWFM_Init
 * therefore has to run before registration: it sets the count to 0 and so drops whatever was
 * registered earlier.
 */
#include "HalRegistry.h"

#include "FrameworkDebug.h"
#include "FrameworkPlatform.h"
#include "FrameworkState.h"
#include "RoutePool.h"

#include <cstdio>

bool RegisterHalInterface(const HalInterface* pInterface)
{
    TWFM_ModuleState& state = TWFM_State();
    if (!pInterface)
        return false;
    const unsigned vendor = pInterface->ulIdentity & 0xFFFF;
    const unsigned device = pInterface->ulIdentity >> 16;
    if (state.ulNumHalInterfaces >= MAXHALIONTERFACES)
    {
        std::fprintf(stderr,
                     "Unable to register custom HAL I/F for Vendor %04Xh, Device %04Xh.  Increase "
                     "MAXHALIONTERFACES.\n",
                     vendor, device);
        return false;
    }
    // Only the pointer is stored, so the record must outlive its registration. Duplicates are not
    // rejected; the earlier one wins in FindHalInterface.
    state.apHalInterfaces[state.ulNumHalInterfaces++] = pInterface;
    DebugPrintf(TWFM_DEBUG_REGISTRATION,
                "Custom HAL I/F for Vendor %04Xh, Device %04Xh has been registered.\n", vendor, device);
    return true;
}

const HalInterface* FindHalInterface(uint16_t wDeviceID, uint16_t wVendorID)
{
    const TWFM_ModuleState& state = TWFM_State();
    const uint32_t identity = TWFM_IDENTITY(wDeviceID, wVendorID);
    for (uint32_t i = 0; i < state.ulNumHalInterfaces; ++i)
        if (state.apHalInterfaces[i]->ulIdentity == identity)
            return state.apHalInterfaces[i];
    return nullptr;
}

int32_t TWFM_Init()
{
    const int32_t lStatus = TWFM_PlatformReset();
    if (lStatus == 0)
    {
        TWFM_ModuleState& state = TWFM_State();
        state.ulUseLongDestIDs = 0;
        state.ulTransactionPriority = 2;
        state.ulNumHalInterfaces = 0;
    }
    return lStatus;
}

// Leaves the registry and settings as they are; only the next successful TWFM_Init resets them.
int32_t TWFM_Close()
{
    return TWFM_PlatformReset();
}

uint32_t TWFM_Startup()
{
    return 1;
}

uint32_t TWFM_Shutdown()
{
    TWFM_RT_FreeAllRouteLists();
    return 1;
}

void SetUseLongDestIDs(uint32_t ulFlag)
{
    TWFM_State().ulUseLongDestIDs = ulFlag ? 1 : 0;
}

uint32_t GetUseLongDestIDs()
{
    return TWFM_State().ulUseLongDestIDs;
}

void SetTransactionPriority(uint32_t ulPriority)
{
    // A value above 2 leaves the current priority in force without telling the caller.
    if (ulPriority <= 2)
        TWFM_State().ulTransactionPriority = ulPriority;
}

uint32_t GetTransactionPriority()
{
    return TWFM_State().ulTransactionPriority;
}
