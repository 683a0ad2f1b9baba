#pragma once

#include "EepromType.h"

#include <cstdint>
#include <memory>
#include <optional>

class CEepromAccess;
class CPEPrimitive;

// The questions the EEPROM commands ask in dialogs of their own: the EEPROM type (with "Next" on OK
// when it is one step of a sequence), the device's I2C address, and an I2C pod connection.
class CEepromDialogs
{
public:
    virtual ~CEepromDialogs() = default;
    virtual std::optional<CEepromType> SelectType(bool next) = 0;
    // The I2C address, 50h to 57h.
    virtual std::optional<uint8_t> SelectAddress() = 0;
    // An open connection to the PE's EEPROM through an I2C pod, or nullptr (after its message).
    virtual std::unique_ptr<CEepromAccess> ConnectI2C(const CEepromType& type, bool next) = 0;
    virtual bool CanConnectI2C() const = 0;
};
