#pragma once

#include <cstdint>

// What the connection object needs of the I2C access object: one device slot per I2C link.
class CI2CLinkAccess
{
public:
    virtual ~CI2CLinkAccess() = default;
    // A slot index, or -1 when the device cannot be opened.
    virtual int32_t OpenDevice(uint16_t channel, uint16_t address, bool sevenBit, uint16_t deviceClass) = 0;
    virtual void CloseDevice(int32_t slot) = 0;
};

// The I2C access object in force (not owned); none until the I2C adapter layer is part of the program.
CI2CLinkAccess* GetI2CLinkAccess();
CI2CLinkAccess* SetI2CLinkAccess(CI2CLinkAccess* access);
