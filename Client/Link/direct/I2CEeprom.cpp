/*
 * Offers one EEPROM at a time as a device that is opened, read, written and closed, on top of
 * CI2CAccess. Open takes a slot there and passes on the chosen type's geometry, which later
 * governs range checks and paging. The slot is released by Close, by the destructor or by the next
 * Open.
 */
#include "I2CEeprom.h"

#include "I2CAccess.h"

#include <array>

namespace
{
const std::array<CEepromType, 11>& Types()
{
    // Sizes are in bytes. A page size of 0 makes WriteEeprom go byte by byte.
    static const std::array<CEepromType, 11> types = {{
        {"", "Generic 256 Bit", 256, 0, 1},
        {"", "Generic 8 kBit", 1024, 0, 2},
        {"", "Generic 16 kBit", 2048, 0, 2},
        {"", "Generic 32 kBit", 4096, 0, 2},
        {"", "Generic 64 kBit", 8192, 0, 2},
        {"", "Generic 128 kBit", 16384, 0, 2},
        {"", "Generic 256 kBit", 32768, 0, 2},
        {"Microchip", "24XX128", 16384, 64, 2},
        {"Atmel", "AT24C256", 32768, 64, 2},
        {"Atmel", "AT24C128", 16384, 64, 2},
        {"Atmel", "AT24C64", 8192, 32, 2},
    }};
    return types;
}
} // namespace

CI2CEeprom::CI2CEeprom(CI2CAccess& access) : m_access(access) {}

CI2CEeprom::~CI2CEeprom()
{
    Close();
}

int32_t CI2CEeprom::GetTypeCount()
{
    return static_cast<int32_t>(Types().size());
}

const CEepromType* CI2CEeprom::GetType(int32_t index)
{
    return index >= 0 && index < GetTypeCount() ? &Types()[static_cast<size_t>(index)] : nullptr;
}

bool CI2CEeprom::Open(uint16_t channel, uint16_t address)
{
    // Frees the slot held so far, as there are only two to share.
    Close();
    m_channel = channel;
    m_slot = m_access.OpenDevice(channel, address, true, 1);
    if (m_slot < 0)
        return false;
    // Must follow OpenDevice, which clears the slot's geometry.
    m_access.SetEepromGeometry(m_slot, m_type.size, m_type.pageSize, m_type.addressBytes);
    return true;
}

void CI2CEeprom::Close()
{
    if (m_slot >= 0)
        m_access.CloseDevice(m_slot);
    // With -1 stored, a second Close does nothing.
    m_slot = -1;
}

bool CI2CEeprom::Read(uint32_t offset, uint8_t* buffer, uint32_t count)
{
    return IsOpen() && m_access.ReadBytes(m_slot, count, offset, buffer);
}

bool CI2CEeprom::Write(uint32_t offset, const uint8_t* buffer, uint32_t count)
{
    return IsOpen() && m_access.WriteEeprom(m_slot, count, offset, buffer);
}
