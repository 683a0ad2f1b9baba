#pragma once

#include <cstdint>

// A register value remembered for a PE: either at a maintenance offset or, for memory-space registers, at
// a local and a RapidIO address.
struct CPERegisterValue
{
    uint32_t Offset = 0;
    bool MemSpace = false;
    uint64_t LocalAddr = 0;
    uint64_t RIOAddr = 0;
    uint32_t Value = 0;
    bool Modified = false; // still to be written to the device

    friend bool operator==(const CPERegisterValue&, const CPERegisterValue&) = default;
};
