#pragma once

#include "HalInterface.h"

#include <cstdint>
#include <vector>

// EEPROM access through a device's I2C master whose block starts at ulBase (I2cMasterRegisters.h).
constexpr int32_t TWFM_ERR_EEPROM_VERIFY = -10000; // a chunk never read back as written

int32_t I2cEepromWrite(TWFM_PE_ADDRESS_PARAMS, uint32_t ulBase, uint16_t wByteCount, uint16_t wAddress,
                       const uint8_t* pData);
int32_t I2cEepromRead(TWFM_PE_ADDRESS_PARAMS, uint32_t ulBase, uint16_t wByteCount, uint16_t wAddress,
                      uint8_t* pBuffer);
// Rewrites the device register only when the address or the address size differs.
int32_t I2cEepromSetDevice(TWFM_PE_ADDRESS_PARAMS, uint32_t ulBase, uint32_t ulAddressSize,
                           uint8_t ucI2CAddress);
// Writes an empty register list.
int32_t I2cEepromInit(TWFM_PE_ADDRESS_PARAMS, uint32_t ulBase);
// Adds (register address, value) pairs to the end of the EEPROM's register list.
int32_t I2cEepromAppendRegisters(TWFM_PE_ADDRESS_PARAMS, uint32_t ulBase, const std::vector<uint32_t>& pairs);

// The EEPROM slots of a device whose I2C master starts at Base.
template <uint32_t Base>
struct I2cEepromSlots
{
    static int32_t Init(TWFM_PE_ADDRESS_PARAMS)
    {
        return I2cEepromInit(wVendorID, wDeviceID, ucLocalPort, ulDestID, ucHopCount, Base);
    }
    static int32_t Write(TWFM_PE_ADDRESS_PARAMS, uint16_t wByteCount, uint16_t wAddress, const uint8_t* pData)
    {
        return I2cEepromWrite(wVendorID, wDeviceID, ucLocalPort, ulDestID, ucHopCount, Base, wByteCount,
                              wAddress, pData);
    }
    static int32_t Read(TWFM_PE_ADDRESS_PARAMS, uint16_t wByteCount, uint16_t wAddress, uint8_t* pBuffer)
    {
        return I2cEepromRead(wVendorID, wDeviceID, ucLocalPort, ulDestID, ucHopCount, Base, wByteCount,
                             wAddress, pBuffer);
    }
    static int32_t SetDevice(TWFM_PE_ADDRESS_PARAMS, uint32_t ulAddressSize, uint8_t ucI2CAddress)
    {
        return I2cEepromSetDevice(wVendorID, wDeviceID, ucLocalPort, ulDestID, ucHopCount, Base,
                                  ulAddressSize, ucI2CAddress);
    }
};
