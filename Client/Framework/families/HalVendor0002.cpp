// Vendor 0002h endpoints with an accept-all register: device 0003h at 10000h, device 0012h at 10120h
// (which also reports its widths like the Tsi721 and offers accept-all as its only VDID method).
#include "FamilyCommon.h"
#include "FrameworkDebug.h"
#include "HalDispatchCommon.h"
#include "HalFamilies.h"

using namespace hal_detail;

namespace
{
constexpr uint32_t kAcceptAll0003 = 0x10000;
constexpr uint32_t kAcceptAll0012 = 0x10120;

int32_t AcceptAll0003(TWFM_PE_ADDRESS_PARAMS, uint32_t ulEnable)
{
    (void)wVendorID, (void)wDeviceID;
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, kAcceptAll0003, ulEnable ? 1 : 0);
}

int32_t AcceptAll0012(TWFM_PE_ADDRESS_PARAMS, uint32_t ulEnable)
{
    (void)wVendorID, (void)wDeviceID;
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, kAcceptAll0012, ulEnable ? 1 : 0);
}

int32_t VDIDCaps0012(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwCaps, uint16_t* pwNumSecondaryIDs)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    Put(pwCaps, TWFM_VDID_ACCEPT_ALL);
    Put(pwNumSecondaryIDs, uint16_t{0});
    return 0;
}

constexpr HalInterface Make0003()
{
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(0x0003, 0x0002);
    r.HalSetAcceptAll = AcceptAll0003;
    return r;
}

constexpr HalInterface Make0012()
{
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(0x0012, 0x0002);
    r.HalGetPortWidth = PoweredSerialPortWidth;
    r.HalSetAcceptAll = AcceptAll0012;
    r.HalGetVDIDCaps = VDIDCaps0012;
    return r;
}

constexpr HalInterface k0003 = Make0003();
constexpr HalInterface k0012 = Make0012();
} // namespace

uint32_t Vendor0002Dev0003HalInit()
{
    return RegisterHalInterface(&k0003) ? 1 : 0;
}

uint32_t Vendor0002Dev0012HalInit()
{
    return RegisterHalInterface(&k0012) ? 1 : 0;
}
