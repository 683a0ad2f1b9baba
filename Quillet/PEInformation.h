#pragma once

#include <cstdint>
#include <string>

// The identity of the device a library describes, as the PE Information dialog edits it.
struct PEInformation
{
    uint16_t deviceId = 0;
    uint16_t vendorId = 0;
    std::string commonName;
    uint32_t peType = 0;
};

// What the Register Block dialog edits.
struct RegisterBlockValues
{
    std::string name;
    bool msbHi = false;   // MSB_Hi: bit 31 is the most significant bit
    bool ioSpace = false; // IO memory space, else maintenance space

    bool operator==(const RegisterBlockValues&) const = default;
};
