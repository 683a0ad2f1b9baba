#pragma once

#include <cstdint>
#include <vector>

// Where the simulated probe's generated packets go: the fabric behind it. Source ID 0xFFFF is the
// probe's own device; any other is the endpoint that answers to it.
class CSimPacketNetwork
{
public:
    virtual ~CSimPacketNetwork() = default;

    // Whether an endpoint answers to the source ID (a remote generator's PE).
    virtual bool HasSource(uint16_t sourceDestId, bool largeIds) = 0;
    // The PEs (by index) that take in one packet from the source to destId.
    virtual std::vector<uint32_t> Deliver(uint16_t sourceDestId, uint16_t destId, bool largeIds) = 0;
};
