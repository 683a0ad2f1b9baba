#pragma once

#include <cstdint>
#include <string>

// What the register editor's "Watch" command hands to the watch window: a bit field of a maintenance
// register, its positions counted from bit 31 of the 32-bit word a poll reads (position 0 = bit 31).
struct WatchRequest
{
    int32_t PEID = 0;
    uint16_t DestID = 0xFFFF;
    std::string RegName;
    std::string FieldName;
    uint32_t Offset = 0;
    int32_t NumBits = 32;
    int32_t LSB = 31;
    int32_t MSB = 0;
    uint32_t RegisterValue = 0;
};
