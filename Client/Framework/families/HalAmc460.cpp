// AMC460: its base ID write is answered from the new ID.
#include "FamilyCommon.h"
#include "FrameworkDebug.h"
#include "HalDispatchCommon.h"
#include "HalFamilies.h"

using namespace hal_detail;

namespace
{
constexpr uint16_t kAmc460Vendor = 0x0064;
constexpr uint16_t kAmc460Device = 0x0100;

// The device answers with its new ID, so the write to a remote AMC460 is addressed to that ID; a lost
// response counts as success when the IDs read back there are the ones asked for.
int32_t SetDeviceIDAmc460(TWFM_PE_ADDRESS_PARAMS, const uint16_t* pwDestID, const uint16_t* pwLongDestID)
{
    uint32_t old = 0;
    int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::BaseDeviceID, &old);
    if (lStatus != 0)
        return lStatus;
    const uint32_t value = MergeBaseID(old, pwDestID, pwLongDestID);
    const uint32_t target = IsLocalDevice(ulDestID, ucHopCount) ? ulDestID
                            : GetUseLongDestIDs()
                                ? (value & RioReg::BaseDeviceIDLargeMask)
                                : ((value >> RioReg::BaseDeviceIDSmallShift) & RioReg::BaseDeviceIDSmallMask);
    DebugPrintf(TWFM_DEBUG_FAMILY, "Updating BASE_ID register on AMC460\n");
    if ((lStatus = WriteReg(ucLocalPort, target, ucHopCount, RioReg::BaseDeviceID, value)) == 0)
        return 0;
    uint16_t wDestID = 0;
    uint16_t wLongDestID = 0;
    lStatus = GetDeviceID(wVendorID, wDeviceID, ucLocalPort, target, ucHopCount, &wDestID, &wLongDestID);
    if (lStatus != 0)
        return lStatus;
    if ((pwDestID && *pwDestID != wDestID) || (pwLongDestID && *pwLongDestID != wLongDestID))
        return TWFM_ERR_RAPIDIO;
    return 0;
}

constexpr HalInterface MakeAmc460()
{
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(kAmc460Device, kAmc460Vendor);
    r.HalSetDeviceID = SetDeviceIDAmc460;
    return r;
}

constexpr HalInterface kAmc460 = MakeAmc460();
} // namespace

uint32_t AMC460HalInit()
{
    return RegisterHalInterface(&kAmc460) ? 1 : 0;
}
