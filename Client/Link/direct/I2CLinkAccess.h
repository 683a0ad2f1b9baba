#pragma once

#include <cstdint>

// What the connection object and the target-access object need of the I2C access object: one device
// slot per I2C link, and 32-bit register access through it.
class CI2CLinkAccess
{
public:
    virtual ~CI2CLinkAccess() = default;
    // A slot index, or -1 when the device cannot be opened.
    virtual int32_t OpenDevice(uint16_t channel, uint16_t address, bool sevenBit, uint16_t deviceClass) = 0;
    virtual void CloseDevice(int32_t slot) = 0;
    virtual bool ReadReg32(int32_t slot, uint32_t offset, uint32_t& value) = 0;
    virtual bool WriteReg32(int32_t slot, uint32_t offset, uint32_t value) = 0;
};

// The I2C access object in force: the one installed (not owned), else the program's CI2CAccess.
CI2CLinkAccess* GetI2CLinkAccess();
CI2CLinkAccess* SetI2CLinkAccess(CI2CLinkAccess* access);
