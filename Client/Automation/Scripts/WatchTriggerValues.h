#pragma once

#include <cstdint>
#include <string>

// What a watch item that fired hands to the watch-trigger event script, in the order of the script's
// arguments.
struct WatchTriggerValues
{
    int32_t itemNumber = 0; // 1 for the first item of the list
    uint32_t destId = 0;
    uint8_t hopCount = 0;
    uint32_t regOffset = 0;
    std::string regName;
    std::string fieldName;
    int32_t peId = 0;
    int32_t numBits = 0;
    int32_t lsb = 0;
    int32_t msb = 0;
    int32_t counter = 0;
    int32_t updatePeriod = 0;
    uint32_t oldValue = 0;
    uint32_t newValue = 0;
    uint32_t param1 = 0;
    uint32_t param2 = 0;
    uint32_t triggerCount = 0;
};
