#pragma once

#include <cstdint>
#include <string>

// The validation state of a PE, set by network validation.
struct ValidationRecord
{
    static constexpr int32_t kUnknown = 0;
    static constexpr int32_t kOK = 1;
    static constexpr int32_t kNotResponding = 2;
    static constexpr int32_t kIdentityMismatch = 3;

    int32_t Status = kUnknown;
    uint16_t MismatchDeviceID = 0xFFFF; // the value read, FFFFh when that half matched
    uint16_t MismatchVendorID = 0xFFFF;
    // Working state of the validator between its passes.
    int32_t ScratchPass = 0;
    uint32_t ScratchFlags = 0;

    std::string GetStatusText() const;
};
