#pragma once

#include "EepromAccess.h"

#include <memory>

class CI2CEeprom;

// The EEPROM of a PE reached directly through an I2C pod: the open connection, owned.
class CI2CEepromAccess : public CEepromAccess
{
public:
    explicit CI2CEepromAccess(std::unique_ptr<CI2CEeprom> eeprom);
    ~CI2CEepromAccess() override;

    int32_t Write(uint32_t offset, const uint8_t* data, uint32_t count) override;
    int32_t Read(uint32_t offset, uint8_t* buffer, uint32_t count) override;
    std::string WriteStatus() const override { return "Writing image to EEPROM via I2C Pod..."; }
    std::string ReadStatus() const override { return "Reading EEPROM via I2C Pod..."; }
    std::string WriteFailure(int32_t) const override { return "Write failed."; }
    void SetType(const CEepromType& type) override;

private:
    std::unique_ptr<CI2CEeprom> m_eeprom;
};
