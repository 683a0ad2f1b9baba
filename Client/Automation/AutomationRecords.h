#pragma once

#include <cstdint>

// The last fetched message and doorbell, shared by every automation object of the program.
struct AutomationRecords
{
    uint8_t messageOverflow = 0;
    uint8_t messageLargeIds = 0;
    uint32_t messageSize = 0;
    uint32_t messageMailbox = 0;
    uint32_t messagePriority = 0;
    uint32_t messageSourceId = 0;
    uint8_t doorbellOverflow = 0;

    static AutomationRecords& Shared();
};
