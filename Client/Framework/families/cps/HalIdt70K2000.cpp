// IDT 70K2000 PPS: CPS Gen1 ports and quads, one shared routing table.
#include "Clock.h"
#include "CpsHal.h"
#include "CpsRegisters.h"
#include "FrameworkDebug.h"
#include "HalDispatchCommon.h"
#include "HalFamilies.h"

#include <vector>

using namespace hal_detail;

namespace
{
// Milliseconds RouteAddEntry70K waits after writing a single route entry.
constexpr uint32_t kRouteSettleMs = 75;
constexpr uint32_t kPortBits = 0x1F;

// Refuses without touching the switch: the speed of a port can be read through
// CpsGen1GetPortSpeedMHz but not changed.
int32_t SetPortSpeedMHz70K(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint32_t)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    return TWFM_ERR_NOT_SUPPORTED;
}

// Accepts the shared table alone. Table and route type are checked before the first write, so a
// refused call leaves the switch as it was.
int32_t RouteAddEntry70K(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t ucPort,
                         uint32_t ulRouteType, uint32_t ulSpecialType)
{
    uint32_t value = 0;
    if (ucTable != TWFM_SHARED_TABLE)
        return TWFM_ERR_ROUTING_UNSUPPORTED;
    if (!CpsGen1EncodeEntry(ulRouteType, ucPort, ulSpecialType, &value))
        return TWFM_ERR_DRIVER_PARAMETER;
    DebugPrintf(TWFM_DEBUG_FAMILY, "Add 70K2000 Type %d Route:  %04x -> %02x\n",
                static_cast<int>(ulRouteType), static_cast<unsigned>(wRoutedID),
                static_cast<unsigned>(value));
    const int32_t lStatus = CpsWriteRouteEntry(TWFM_PE_ADDRESS_ARGS, ucTable, wRoutedID, value);
    // Sleeps before the status goes back, even if the write failed, so each call that gets this
    // far costs at least 75 ms.
    GetClock().SleepMs(kRouteSettleMs);
    return lStatus;
}

// Default and discard words do not get here, because CpsTableToEntries drops them first. Word 05h
// gives port 5.
void Decode70K(uint32_t ulValue, uint8_t* pucPort, uint32_t* pulType, uint32_t* pulSpecialType)
{
    *pucPort = static_cast<uint8_t>(ulValue & kPortBits);
    *pulType = eTWFM_RouteTypePort;
    *pulSpecialType = 0;
}

// The table number is unnamed because the shared table is read whatever the caller passes.
int32_t GetRoutingTable70K(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint32_t* pulCount, RouteEntry** ppEntries)
{
    (void)wVendorID, (void)wDeviceID;
    if (!pulCount || !ppEntries)
        return TWFM_ERR_INVALID_PARAMETER;
    DebugPrintf(TWFM_DEBUG_FAMILY, "Loading IDT 70K2000 PPS routing table\n");
    // CpsReadTableWords fills 512 words, so the buffer must have that size before the call.
    std::vector<uint32_t> words(CpsReg::TableEntries);
    const int32_t lStatus =
        CpsReadTableWords(ucLocalPort, ulDestID, ucHopCount, CpsReg::SharedTable, words.data());
    return lStatus != 0 ? lStatus : CpsTableToEntries(words.data(), Decode70K, pulCount, ppEntries);
}

// Ignores the table number as the read does, and replaces the whole shared table.
int32_t PutRoutingTable70K(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint32_t ulCount, const RouteEntry* pEntries)
{
    return CpsPutRoutingTable(TWFM_PE_ADDRESS_ARGS, TWFM_SHARED_TABLE, ulCount, pEntries, CpsGen1EncodeEntry);
}

// Built at compile time; a member not assigned here keeps its value-initialised state.
constexpr HalInterface Make70K2000()
{
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(CpsReg::Dev70K2000, CpsReg::Vendor);
    r.HalGetPortWidth = CpsGen1GetPortWidth;
    r.HalGetPortSpeedMHz = CpsGen1GetPortSpeedMHz;
    r.HalSetPortSpeedMHz = SetPortSpeedMHz70K;
    r.HalEnablePort = CpsEnablePort;
    r.HalGetMulticastCaps = CpsGetMulticastCaps;
    r.HalRouteAddEntry = RouteAddEntry70K;
    // Read back as CPS Gen1 does: discovery saves each entry it overwrites, and could not pass the
    // switch without it.
    r.HalRouteGetEntry = CpsGen1RouteGetEntry;
    r.HalGetRoutingTable = GetRoutingTable70K;
    r.HalDiscoveryPreInit = CpsWriteDomain;
    r.HalPutRoutingTable = PutRoutingTable70K;
    return r;
}

// Static storage, because RegisterHalInterface is given its address.
constexpr HalInterface k70K2000 = Make70K2000();
} // namespace

uint32_t IDT70K2000HalInit()
{
    return RegisterHalInterface(&k70K2000) ? 1 : 0;
}
