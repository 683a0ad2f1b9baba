#pragma once

#include <cstdint>

// What the connection object needs of the Tsi721 driver binding: open and close a bridge device.
class CPcieLinkAccess
{
public:
    virtual ~CPcieLinkAccess() = default;
    virtual bool IsAvailable() = 0;
    virtual bool DeviceOpen(uint32_t& handle, uint16_t boardIndex) = 0;
    virtual bool DeviceClose(uint32_t handle) = 0;
};

// The driver binding in force (not owned); none until the Tsi721 binding is part of the program.
CPcieLinkAccess* GetPcieLinkAccess();
CPcieLinkAccess* SetPcieLinkAccess(CPcieLinkAccess* access);
