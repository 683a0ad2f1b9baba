#include "Vdid.h"

#include "FrameworkDebug.h"
#include "FrameworkState.h"
#include "FrameworkStatusCodes.h"
#include "HalDispatch.h"
#include "HalRegistry.h"

#include <algorithm>

#define TWFM_PE_ADDRESS_ARGS wVendorID, wDeviceID, ucLocalPort, ulDestID, ucHopCount

namespace
{
struct VdidPlan
{
    uint32_t ulCount;
    bool bSecondaryIDs;
};

VdidPlan ChooseVdidPlan(int32_t lCapsStatus, bool bIsSwitch, const RioPE& pe)
{
    const TWFM_ModuleState& s = TWFM_State();
    const bool secondary = pe.wVDIDCaps & TWFM_VDID_SECONDARY_IDS;
    const bool acceptAll = pe.wVDIDCaps & TWFM_VDID_ACCEPT_ALL;
    const uint32_t secondaryCount = std::min<uint32_t>(s.g_ulNumEPSecDestIDsVDIDs, pe.wNumSecondaryIDs);
    if (lCapsStatus != 0)
    {
        DebugPrintf(TWFM_DEBUG_DISCOVERY, "Couldn't get VDID caps so use AA\n");
        return {s.g_ulNumEPVDIDs, false};
    }
    if (bIsSwitch)
        return {s.g_ulNumSwitchVDIDs, false};
    if (secondary && acceptAll && s.g_ulImplemenationPreference == 2)
    {
        DebugPrintf(TWFM_DEBUG_DISCOVERY, "Supports AA and 2ary DestIDs. Use 2ary\n");
        return {secondaryCount, true};
    }
    if (secondary && acceptAll)
    {
        DebugPrintf(TWFM_DEBUG_DISCOVERY, "Supports AA and 2ary DestIDs. Use AA\n");
        return {s.g_ulNumEPAcceptAllVDIDs, false};
    }
    if (secondary)
    {
        DebugPrintf(TWFM_DEBUG_DISCOVERY, "Supports 2ary DestIDs. Use 2ary\n");
        return {secondaryCount, true};
    }
    if (acceptAll)
    {
        DebugPrintf(TWFM_DEBUG_DISCOVERY, "Supports AA DestIDs. Use AA\n");
        return {s.g_ulNumEPAcceptAllVDIDs, false};
    }
    DebugPrintf(TWFM_DEBUG_DISCOVERY, "Doesn't support 2ary or AA.\n");
    return {0, false};
}

void StoreCount(RioPE* pPE, bool bLarge, uint32_t ulCount)
{
    (bLarge ? pPE->wNumLongVDIDs : pPE->wNumVDIDs) = static_cast<uint16_t>(ulCount);
}
} // namespace

int32_t SetVDIDConfig(uint32_t ulNumSwitchVDIDs, uint32_t ulNumEPAcceptAllVDIDs,
                      uint32_t ulNumEPSecDestIDsVDIDs, uint32_t ulNumEPVDIDs,
                      uint32_t ulImplementationPreference)
{
    TWFM_ModuleState& s = TWFM_State();
    s.g_ulNumSwitchVDIDs = std::min(ulNumSwitchVDIDs, TWFM_MAX_VDIDS);
    s.g_ulNumEPAcceptAllVDIDs = std::min(ulNumEPAcceptAllVDIDs, TWFM_MAX_VDIDS);
    s.g_ulNumEPSecDestIDsVDIDs = std::min(ulNumEPSecDestIDsVDIDs, TWFM_MAX_VDIDS);
    s.g_ulNumEPVDIDs = std::min(ulNumEPVDIDs, TWFM_MAX_VDIDS);
    s.g_ulImplemenationPreference = ulImplementationPreference;
    DebugPrintf(TWFM_DEBUG_DISCOVERY, "g_ulNumSwitchVDIDs=%d\n", s.g_ulNumSwitchVDIDs);
    DebugPrintf(TWFM_DEBUG_DISCOVERY, "g_ulNumEPAcceptAllVDIDs=%d\n", s.g_ulNumEPAcceptAllVDIDs);
    DebugPrintf(TWFM_DEBUG_DISCOVERY, "g_ulNumEPSecDestIDsVDIDs=%d\n", s.g_ulNumEPSecDestIDsVDIDs);
    DebugPrintf(TWFM_DEBUG_DISCOVERY, "g_ulNumEPVDIDs=%d\n", s.g_ulNumEPVDIDs);
    DebugPrintf(TWFM_DEBUG_DISCOVERY, "g_ulImplemenationPreference=%d\n", s.g_ulImplemenationPreference);
    return 0;
}

int32_t AssignVDIDs(TWFM_PE_ADDRESS_PARAMS, uint32_t ulIsSwitch, uint32_t* pulNextDestID, RioPE* pPE,
                    TWFM_TakeDestIDFn pfnTakeID)
{
    if (!pulNextDestID || !pPE)
        return TWFM_ERR_INVALID_PARAMETER;
    DebugPrintf(TWFM_DEBUG_DISCOVERY,
                "Assign VDID   VendorID:%x DevID:%x Port:%d DestID:%x Hop:%d Switch:%c NextID:%x\n",
                wVendorID, wDeviceID, ucLocalPort, ulDestID, ucHopCount, ulIsSwitch ? 'Y' : 'N',
                *pulNextDestID);
    DebugPrintf(TWFM_DEBUG_DISCOVERY, "Get VDID Caps\n");
    const int32_t lCaps = GetVDIDCaps(TWFM_PE_ADDRESS_ARGS, &pPE->wVDIDCaps, &pPE->wNumSecondaryIDs);
    const VdidPlan plan = ChooseVdidPlan(lCaps, ulIsSwitch != 0, *pPE);
    const uint32_t count = std::min(plan.ulCount, TWFM_MAX_VDIDS);
    DebugPrintf(TWFM_DEBUG_DISCOVERY, "Assigning %d VDIDs\n", count);
    if (!plan.bSecondaryIDs)
        SetAcceptAll(TWFM_PE_ADDRESS_ARGS, 1);
    const bool large = GetUseLongDestIDs() != 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t next = *pulNextDestID;
        if (const int32_t lTake = pfnTakeID ? pfnTakeID(&next) : 0; lTake != 0)
        {
            StoreCount(pPE, large, i);
            return lTake;
        }
        const uint16_t id = static_cast<uint16_t>(next & (large ? 0xFFFF : 0xFF));
        if (plan.bSecondaryIDs)
        {
            DebugPrintf(TWFM_DEBUG_DISCOVERY,
                        large ? "Set Secondary DestID to %04x\n" : "Set Secondary DestID to %02x\n", id);
            const int32_t lStatus =
                SetSecondaryDestID(TWFM_PE_ADDRESS_ARGS, i, large ? nullptr : &id, large ? &id : nullptr);
            if (lStatus != 0)
            {
                StoreCount(pPE, large, i);
                return lStatus;
            }
        }
        (large ? pPE->awLongVDIDs : pPE->awVDIDs)[i] = id;
        DebugPrintf(TWFM_DEBUG_DISCOVERY, large ? "Assign VDID %04x\n" : "Assign VDID %02x\n", id);
        if (!pfnTakeID)
            *pulNextDestID += TWFM_State().ulDestIDIncr;
    }
    StoreCount(pPE, large, count);
    pPE->wVDIDMethod = static_cast<uint16_t>(
        (plan.bSecondaryIDs ? TWFM_VDID_SECONDARY_IDS : TWFM_VDID_ACCEPT_ALL) | TWFM_VDID_ASSIGNED);
    return 0;
}
