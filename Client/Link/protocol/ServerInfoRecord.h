#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The server information record a probe's server answers with (136 bytes, big-endian on the wire).
struct ServerInfoRecord
{
    static constexpr size_t kSize = 136;

    uint32_t interfaceVersion = 0; // a date in hexadecimal digits, e.g. 0x20070910
    uint16_t deviceId = 0;         // of the host PE
    uint16_t vendorId = 0;
    uint16_t smallDestId = 0;
    uint16_t largeDestId = 0;
    uint32_t largeDestIdPresent = 0; // non-zero when largeDestId is valid
    uint32_t numLocalPorts = 0;
    uint8_t serverMajor = 0;
    uint8_t serverMinor = 0;
    uint32_t driverMajor = 0;
    uint32_t driverMinor = 0;
    uint16_t osType = 0;        // 0 simulator, 1 Linux, 2 Neutrino, 3 DSP/BIOS, 4 SYS/BIOS
    uint16_t processorType = 0; // 0 simulator, 1 PowerQuicc III, 2 C6455/6482, 3 C6457

    static ServerInfoRecord Decode(const uint8_t* bytes);
    std::array<uint8_t, kSize> Encode() const;
};
