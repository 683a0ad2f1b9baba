// Generic parallel endpoints: they report no port widths.
#include "FamilyCommon.h"
#include "FrameworkDebug.h"
#include "HalDispatchCommon.h"
#include "HalFamilies.h"

using namespace hal_detail;

namespace
{
int32_t ParallelPortWidth(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint8_t* pucCurrentWidth, uint8_t* pucCurrentLane,
                          uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth, uint32_t* pulPoweredDown,
                          uint32_t* pulPortType)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    // No register is read, so this cannot fail. The port counts as powered up, and its type is 2,
    // where PoweredSerialPortWidth gives 1.
    return UnknownPortWidth(pucCurrentWidth, pucCurrentLane, pucInitialWidth, pucOverrideWidth,
                            pulPoweredDown, pulPortType, 0, 2);
}

// Takes the vendor before the device, while TWFM_IDENTITY takes the device first; mixing up the
// two orders would register a different identity.
constexpr HalInterface Parallel(uint16_t wVendorID, uint16_t wDeviceID)
{
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(wDeviceID, wVendorID);
    r.HalGetPortWidth = ParallelPortWidth;
    return r;
}

const HalInterface kGenericEndpoints[] = {
    Parallel(0x000D, 0x0400), Parallel(0x006A, 0x0001), Parallel(0x0000, 0x0E01),
    Parallel(0x005A, 0x0000), Parallel(0x0002, 0x0002), Parallel(0x0002, 0x0003),
};
} // namespace

uint32_t GenericEndpointHalInit()
{
    // The result is 1 only if all six records were stored.
    return RegisterAll(kGenericEndpoints);
}
