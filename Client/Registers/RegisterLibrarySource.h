#pragma once

#include <cstdint>

class CRegisterInfo;

// Where the register tools take a device's register library from (the register-definition cache in the
// program). The library stays owned by the source.
class CRegisterLibrarySource
{
public:
    virtual ~CRegisterLibrarySource() = default;
    virtual const CRegisterInfo* GetRegisterLibrary(uint16_t deviceId, uint16_t vendorId, bool isSwitch) = 0;
};
