#pragma once

#include "AccessProtocol.h"

#include <array>
#include <cstdint>

// One device the library knows by its JTAG IDCODE (bits 27..0) and accepted versions (bits 31..28).
struct DeviceRow
{
    static constexpr uint32_t NAME_CHARACTERS = 24;

    char name[NAME_CHARACTERS + 1] = {};
    uint32_t idcode = 0;
    uint8_t versionMin = 0;
    uint8_t versionMax = 255;
    bool singleScan = false;
    AccessProtocol protocol;
};

// The built-in devices followed by the rows the user defines.
class CDeviceTable
{
public:
    static constexpr uint32_t BUILT_IN_ROWS = 37;
    static constexpr uint32_t USER_ROWS = 8;
    static constexpr uint32_t ROWS = BUILT_IN_ROWS + USER_ROWS;
    static constexpr uint32_t ID_MASK = 0x0FFFFFFF;

    CDeviceTable();

    // The first row of that name, or none.
    const DeviceRow* FindByName(const char* name) const;
    // The first row whose IDCODE equals bits 27..0 and whose version range holds bits 31..28.
    const DeviceRow* Match(uint32_t idcode) const;
    // 0 stored, 1 that IDCODE is already known, 2 no free user row. The IDCODE is kept without its
    // version nibble, since discovery compares only bits 27..0.
    int32_t AddUserDevice(const char* name, uint32_t idcode, uint32_t irLength);

private:
    std::array<DeviceRow, ROWS> m_rows;
};
