#include "I2CEepromAccess.h"

#include "I2CEeprom.h"
#include "StatusCodes.h"

CI2CEepromAccess::CI2CEepromAccess(std::unique_ptr<CI2CEeprom> eeprom) : m_eeprom(std::move(eeprom)) {}

CI2CEepromAccess::~CI2CEepromAccess() = default;

int32_t CI2CEepromAccess::Write(uint32_t offset, const uint8_t* data, uint32_t count)
{
    return m_eeprom->Write(offset, data, count) ? TW_OK : TW_ERR_I2C_WRITE;
}

int32_t CI2CEepromAccess::Read(uint32_t offset, uint8_t* buffer, uint32_t count)
{
    return m_eeprom->Read(offset, buffer, count) ? TW_OK : TW_ERR_I2C_READ;
}

void CI2CEepromAccess::SetType(const CEepromType& type)
{
    m_eeprom->SetType(type);
}
