#pragma once

#include "FrameworkTypes.h"

#include <cstdint>
#include <vector>

// One walk of the fabric by the framework's discovery, through the target-access object: the network
// container it fills, with the route lists the walk hangs on its PE records, freed with the object.
class CFabricDiscovery
{
public:
    // As many PEs and connections as the discovery engine of the window makes room for.
    static constexpr uint32_t kCapacity = 5000;
    // The enumeration's IDs: the host's, the first one handed out and the step between them.
    static constexpr uint16_t kHostDestID = 1;
    static constexpr uint32_t kFirstDestID = 5;
    static constexpr uint32_t kDestIDIncrement = 1;

    CFabricDiscovery();
    ~CFabricDiscovery();
    CFabricDiscovery(const CFabricDiscovery&) = delete;
    CFabricDiscovery& operator=(const CFabricDiscovery&) = delete;

    // Walks the fabric from the host PE, with 16-bit destination IDs when the destination-ID size setting
    // is 16; with enumerate hands out destination IDs, without it reads
    // them and leaves the fabric's IDs alone. A PE that does not answer to the probe's own ID (an
    // endpoint holding an ID) is tried with each of scanIds. Returns 0 or the application status that
    // ended the walk; what was found up to then stays in the container.
    int32_t Run(bool enumerate, const std::vector<uint32_t>& scanIds = {});
    const RioNetwork& Network() const { return m_net; }

private:
    static uint32_t Flags(bool enumerate);
    static bool LongIDs();
    int32_t HostDestID(bool enumerate, uint16_t& id) const;
    void FreeRoutes();

    std::vector<RioPE> m_pes;
    std::vector<RioConnection> m_conns;
    RioNetwork m_net{};
};
