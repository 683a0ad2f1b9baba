#pragma once

#include "EepromType.h"

#include <cstdint>
#include <string>

// A way to an EEPROM's bytes: through a device's I2C master by maintenance transactions, or through an
// I2C pod. A transfer is one piece that the caller keeps within a page of the part.
class CEepromAccess
{
public:
    virtual ~CEepromAccess() = default;
    // 0, or the status that ended the transfer.
    virtual int32_t Write(uint32_t offset, const uint8_t* data, uint32_t count) = 0;
    virtual int32_t Read(uint32_t offset, uint8_t* buffer, uint32_t count) = 0;
    // The progress window's status line while the transfer runs, and the failure message.
    virtual std::string WriteStatus() const = 0;
    virtual std::string ReadStatus() const = 0;
    virtual std::string WriteFailure(int32_t status) const = 0;
    // The PE's EEPROM type changed (a connection of its own keeps the type it transfers with).
    virtual void SetType(const CEepromType& type) { (void)type; }
};
