#pragma once

#include <cstdint>
#include <string>

// One kind of I2C EEPROM: its maker, part name, size, page size (0: no page writes) and the number of
// address bytes it takes.
struct CEepromType
{
    std::string manufacturer;
    std::string partName;
    uint32_t size = 0;
    uint32_t pageSize = 0;
    uint32_t addressBytes = 1;
};
