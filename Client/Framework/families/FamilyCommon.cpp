/*
 * Converts between device register words and the values that callers of the family records use:
 * route lists become a heap array, port control words become widths, and new IDs are merged into
 * an existing word. A nonzero status from a register read goes back unchanged, before any output
 * is set. The helpers keep no state of their own.
 */
#include "FamilyCommon.h"

#include "CpsHal.h"
#include "HalDispatchCommon.h"
#include "HalRegistry.h"
#include "RoutePool.h"

#include <algorithm>
#include <initializer_list>

using namespace hal_detail;

int32_t HandOutRoutes(const std::vector<RouteEntry>& routes, uint32_t* pulCount, RouteEntry** ppEntries)
{
    RouteEntry* pEntries = TWFM_AllocRouteEntries(static_cast<uint32_t>(routes.size()));
    // A null array is an error only when there is something to copy; with no routes it is passed
    // on with a count of 0.
    if (!pEntries && !routes.empty())
        return TWFM_ERR_NO_MEMORY;
    std::copy(routes.begin(), routes.end(), pEntries);
    *pulCount = static_cast<uint32_t>(routes.size());
    *ppEntries = pEntries;
    return 0;
}

int32_t UnknownPortWidth(uint8_t* pucCurrentWidth, uint8_t* pucCurrentLane, uint8_t* pucInitialWidth,
                         uint8_t* pucOverrideWidth, uint32_t* pulPoweredDown, uint32_t* pulPortType,
                         uint32_t ulPoweredDown, uint32_t ulPortType)
{
    // All four bytes become FFh, while the power and type words are the caller's choice.
    for (uint8_t* width : {pucCurrentWidth, pucCurrentLane, pucInitialWidth, pucOverrideWidth})
        Put(width, uint8_t{0xFF});
    Put(pulPoweredDown, ulPoweredDown);
    Put(pulPortType, ulPortType);
    return 0;
}

int32_t PoweredSerialPortWidth(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint8_t* pucCurrentWidth,
                               uint8_t* pucCurrentLane, uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth,
                               uint32_t* pulPoweredDown, uint32_t* pulPortType)
{
    (void)wVendorID, (void)wDeviceID;
    constexpr uint32_t kPoweredDown = 1;
    uint32_t control = 0;
    const uint32_t offset =
        RioReg::EfPortRegister(RioReg::DefaultExtFeaturesPointer, RioReg::EfPortControl, ucPort);
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, offset, &control);
    if (lStatus != 0)
        return lStatus;
    // The whole word is compared, not just bit 0, so 00000003h is still decoded as widths.
    if (control == kPoweredDown)
        return UnknownPortWidth(pucCurrentWidth, pucCurrentLane, pucInitialWidth, pucOverrideWidth,
                                pulPoweredDown, pulPortType, 1, 1);
    CpsDecodePortWidth(control, false, pucCurrentWidth, pucCurrentLane, pucInitialWidth, pucOverrideWidth);
    Put(pulPoweredDown, 0u);
    Put(pulPortType, 1u);
    return 0;
}

uint32_t MergeBaseID(uint32_t ulOld, const uint16_t* pwDestID, const uint16_t* pwLongDestID)
{
    uint32_t value = ulOld;
    // Each ID replaces only its own field: old 00123456h with an 8-bit ID of 77h gives 00773456h.
    if (pwDestID)
        value = (value & ~(RioReg::BaseDeviceIDSmallMask << RioReg::BaseDeviceIDSmallShift)) |
                (uint32_t{*pwDestID} << RioReg::BaseDeviceIDSmallShift);
    if (pwLongDestID)
        value = (value & ~RioReg::BaseDeviceIDLargeMask) | *pwLongDestID;
    return value;
}

uint32_t RegisterAll(std::span<const HalInterface> records)
{
    uint32_t ulAll = 1;
    // A record that fails does not stop the later ones from being registered.
    for (const HalInterface& record : records)
        ulAll &= RegisterHalInterface(&record) ? 1 : 0;
    return ulAll;
}
