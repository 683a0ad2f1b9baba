#pragma once

#include "EepromAccess.h"

class CRioHal;

// The EEPROM behind a device's I2C master, reached by maintenance transactions through its HAL.
class CMaintEepromAccess : public CEepromAccess
{
public:
    CMaintEepromAccess(CRioHal& hal, uint16_t vendorId, uint16_t deviceId, uint32_t destId, uint8_t hopCount)
        : m_hal(hal), m_vendorId(vendorId), m_deviceId(deviceId), m_destId(destId), m_hopCount(hopCount)
    {
    }

    int32_t Write(uint32_t offset, const uint8_t* data, uint32_t count) override;
    int32_t Read(uint32_t offset, uint8_t* buffer, uint32_t count) override;
    std::string WriteStatus() const override { return "Writing image to EEPROM..."; }
    std::string ReadStatus() const override { return "Reading EEPROM..."; }
    std::string WriteFailure(int32_t status) const override;

private:
    CRioHal& m_hal;
    uint16_t m_vendorId;
    uint16_t m_deviceId;
    uint32_t m_destId;
    uint8_t m_hopCount;
};
