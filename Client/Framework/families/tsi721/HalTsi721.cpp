// Tsi721 PCIe-to-RapidIO bridge: lane speed through Port 0 Control 2 and EEPROM through its I2C master.
#include "FamilyCommon.h"
#include "HalDispatchCommon.h"
#include "HalFamilies.h"
#include "I2cEeprom.h"
#include "Tsi721Registers.h"

using namespace hal_detail;

namespace
{
// The baud code in the top four bits decides when it matches a table entry; otherwise the enable
// bits do. For example, 0x30000000 gives code 3 and 3125, while 0x01400000 has code 0 with the
// 2500 and 1250 enables set and gives 2500. If neither matches, the result is 0 with a success
// status.
int32_t GetPortSpeed721(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint32_t* pulMHz)
{
    (void)wVendorID, (void)wDeviceID;
    uint32_t value = 0;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, Tsi721Reg::PortControl2, &value);
    if (lStatus != 0)
        return lStatus;
    const uint32_t baud = value >> Tsi721Reg::BaudShift;
    *pulMHz = 0;
    for (const Tsi721Speed& speed : Tsi721Reg::kSpeeds)
        if (speed.ulBaud == baud)
            *pulMHz = speed.ulMHz;
    // The zero test makes the first match final, so the table's fastest-first order decides
    // between several enabled speeds.
    for (const Tsi721Speed& speed : Tsi721Reg::kSpeeds)
        if (*pulMHz == 0 && (value & speed.ulEnable))
            *pulMHz = speed.ulMHz;
    return 0;
}

// A speed outside the table is refused before any register access.
int32_t SetPortSpeed721(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint32_t ulMHz)
{
    (void)wVendorID, (void)wDeviceID;
    const Tsi721Speed* pSpeed = nullptr;
    for (const Tsi721Speed& speed : Tsi721Reg::kSpeeds)
        if (speed.ulMHz == ulMHz)
            pSpeed = &speed;
    if (!pSpeed)
        return TWFM_ERR_NOT_SUPPORTED;
    uint32_t value = 0;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, Tsi721Reg::PortControl2, &value);
    if (lStatus != 0)
        return lStatus;
    // The mask drops all five enables, 6250 included, so exactly one remains set afterwards; the
    // other bits go back as they were read.
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, Tsi721Reg::PortControl2,
                    (value & Tsi721Reg::EnableKeep) | pSpeed->ulEnable);
}

int32_t PreInit721(TWFM_PE_ADDRESS_PARAMS)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    return 0;
}

constexpr HalInterface MakeTsi721()
{
    // Value-initialised, so slots not assigned below stay null.
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(Tsi721Reg::Device, Tsi721Reg::Vendor);
    r.HalGetPortWidth = PoweredSerialPortWidth;
    r.HalGetPortSpeedMHz = GetPortSpeed721;
    r.HalSetPortSpeedMHz = SetPortSpeed721;
    r.HalDiscoveryPreInit = PreInit721;
    r.HalIsEepromAccessSupported = ReportConstant;
    r.HalEepromInit = I2cEepromSlots<Tsi721Reg::I2cBase>::Init;
    r.HalEepromWrite = I2cEepromSlots<Tsi721Reg::I2cBase>::Write;
    r.HalEepromRead = I2cEepromSlots<Tsi721Reg::I2cBase>::Read;
    r.HalEepromSetDevice = I2cEepromSlots<Tsi721Reg::I2cBase>::SetDevice;
    return r;
}

constexpr HalInterface kTsi721 = MakeTsi721();
} // namespace

uint32_t Tsi721HalInit()
{
    // The record has static storage, so the registered address stays valid after this returns.
    return RegisterHalInterface(&kTsi721) ? 1 : 0;
}
