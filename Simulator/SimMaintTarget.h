#pragma once

#include <cstdint>

// Where a maintenance request lands: the simulated fabric behind the probe. The first version holds
// only the host's own registers; a fabric model replaces it without touching the server.
class CSimMaintTarget
{
public:
    struct Address
    {
        uint8_t localPort = 0;
        uint32_t destinationId = 0;
        uint8_t hopCount = 0;
        bool largeIds = false; // the request's destination ID is a 16-bit one
    };

    virtual ~CSimMaintTarget() = default;

    // size is 1, 2 or 4 bytes at offset; 0 or the status the server reports.
    virtual int32_t Read(const Address& address, uint32_t offset, uint32_t size, uint32_t& value) = 0;
    virtual int32_t Write(const Address& address, uint32_t offset, uint32_t size, uint32_t value) = 0;
};
