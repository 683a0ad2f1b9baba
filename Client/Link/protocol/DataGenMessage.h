#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The traffic generator's request (type 0x0B, 212 bytes) and reply (type 0x0C, 228 bytes), both
// big-endian. Rates travel as the user's figure x 1000.
struct DataGenStep
{
    uint32_t seconds = 0;
    uint32_t rate = 0;
    friend bool operator==(const DataGenStep&, const DataGenStep&) = default;
};

struct DataGenRequest
{
    enum Command : uint32_t
    {
        kStop = 0,
        kChangeRate = 1,
        kStart = 2,
        kStatus = 3,
        kTest = 4,
    };
    static constexpr uint32_t kSize = 212;
    static constexpr uint32_t kMaxSteps = 20;
    static constexpr uint16_t kProbeHostSource = 0xFFFF;

    uint32_t command = kStatus;
    uint32_t transactionType = 0;
    uint32_t priority = 0;
    bool repeat = false;
    bool largeIds = false;
    uint16_t destId = 0;
    uint16_t sourceDestId = kProbeHostSource;
    uint32_t addressHigh = 0;
    uint32_t addressLow = 0;
    uint32_t bufferSize = 0;
    uint32_t controlAddress = 0;    // bits 31..0; bits 63..32 always travel as 0
    std::vector<DataGenStep> steps; // at most kMaxSteps are sent

    std::vector<uint8_t> Encode() const;
    // False for a body of the wrong size or more than kMaxSteps steps.
    static bool Decode(std::span<const uint8_t> body, DataGenRequest& out);
};

struct DataGenReply
{
    static constexpr uint32_t kSize = 228;
    static constexpr uint32_t kStatusOffset = 212;

    int32_t status = 0;
    uint32_t step = 0;
    bool lagging = false;
    bool finished = false;

    // The first 212 bytes (not examined by the client) are the request's.
    std::vector<uint8_t> Encode(std::span<const uint8_t> request) const;
    static bool Decode(std::span<const uint8_t> body, DataGenReply& out);
};
