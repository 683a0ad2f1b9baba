// Devices with identity 0: of the PE features only the bridge bit is believed.
#include "FamilyCommon.h"
#include "FrameworkDebug.h"
#include "HalDispatchCommon.h"
#include "HalFamilies.h"

using namespace hal_detail;

namespace
{
int32_t BridgeOnlyFeatures(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulFeatures)
{
    (void)wVendorID, (void)wDeviceID;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::PEFeatures, pulFeatures);
    // The mask is applied in place and only after a good read, so pulFeatures must not be null and
    // a failed read is not masked.
    if (lStatus == 0)
        *pulFeatures &= RioReg::FeatBridge;
    return lStatus;
}

constexpr HalInterface MakeNullID()
{
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(0x0000, 0x0000);
    r.HalGetFeatures = BridgeOnlyFeatures;
    return r;
}

// Static storage keeps the address given to RegisterHalInterface valid for the whole run.
constexpr HalInterface kNullID = MakeNullID();
} // namespace

uint32_t NullIDHalInit()
{
    return RegisterHalInterface(&kNullID) ? 1 : 0;
}
