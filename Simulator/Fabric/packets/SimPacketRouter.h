#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CSimFabric;

// Carries one data packet through a simulated fabric as the switches would: by the ingress port's
// routing table, or copied to every port of a multicast mask associated with its destination ID for
// that ingress port; a Tsi57x port in digital loopback sends it back in. It is lost on an untrained
// link or a discarding route. Walks are bounded: each port of each PE is entered at most once.
class CSimPacketRouter
{
public:
    // An endpoint's acceptance beyond its base ID (the probe processor's multicast ID).
    using Accepts = std::function<bool(uint32_t pe, uint32_t destId, bool largeIds)>;

    // The PEs that take in a packet sent from sourcePE's port 0 to destId, each once.
    static std::vector<uint32_t> Deliver(CSimFabric& fabric, uint32_t sourcePE, uint32_t destId,
                                         bool largeIds, const Accepts& extra = {});
    // The PE that answers to the ID, if any.
    static int32_t FindEndpoint(CSimFabric& fabric, uint32_t destId, bool largeIds);
};
