#pragma once

#include "HalInterface.h"

#include <cstdint>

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
