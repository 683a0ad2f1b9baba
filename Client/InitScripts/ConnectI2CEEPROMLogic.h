#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CI2CAccess;

// "Connect to I2C EEPROM": the I2C pods' channels as "%s\t%d" (description, channel) and the EEPROM's
// address, 50h to 57h, remembered in "I2C_EEPROMAddress".
class CConnectI2CEEPROMLogic
{
public:
    explicit CConnectI2CEEPROMLogic(CI2CAccess& access);

    const std::vector<std::string>& Entries() const { return m_entries; }
    int32_t InitialAddressIndex() const;
    // OK with the chosen entry (-1: none) and address index: the channel and the address, or nothing
    // after "Please select an I2C pod".
    std::optional<std::pair<uint16_t, uint8_t>> Ok(int32_t entry, int32_t addressIndex) const;

private:
    std::vector<std::string> m_entries;
    std::vector<uint16_t> m_channels;
};
