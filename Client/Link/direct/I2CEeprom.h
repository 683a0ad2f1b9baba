#pragma once

#include "EepromType.h"

#include <cstdint>

class CI2CAccess;

// One EEPROM on an I2C adapter: its type and the device slot it is reached through.
class CI2CEeprom
{
public:
    explicit CI2CEeprom(CI2CAccess& access);
    ~CI2CEeprom();
    CI2CEeprom(const CI2CEeprom&) = delete;
    CI2CEeprom& operator=(const CI2CEeprom&) = delete;

    // The known types, built once; none past the end.
    static int32_t GetTypeCount();
    static const CEepromType* GetType(int32_t index);

    void SetType(const CEepromType& type) { m_type = type; }
    const CEepromType& Type() const { return m_type; }
    // Opens a slot on channel 0 or 1 with 7-bit addressing as a byte-addressed device of this type.
    bool Open(uint16_t channel, uint16_t address);
    void Close();
    bool IsOpen() const { return m_slot >= 0; }
    bool Read(uint32_t offset, uint8_t* buffer, uint32_t count);
    bool Write(uint32_t offset, const uint8_t* buffer, uint32_t count);

private:
    CI2CAccess& m_access;
    uint16_t m_channel = 0;
    int32_t m_slot = -1;
    CEepromType m_type;
};
