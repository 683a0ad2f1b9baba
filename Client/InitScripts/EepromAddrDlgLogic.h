#pragma once

#include <cstdint>

// The EEPROM's I2C address, 50h to 57h, remembered as its index in "I2C_EEPROMAddress".
class CEepromAddrDlgLogic
{
public:
    static constexpr uint8_t kFirstAddress = 0x50;
    static constexpr int32_t kAddresses = 8;

    static int32_t InitialIndex();
    // Stores the index; the address.
    static uint8_t Ok(int32_t index);
};
