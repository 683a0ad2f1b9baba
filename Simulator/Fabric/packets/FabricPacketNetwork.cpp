/*
 * Joins the probe's packet generator to the simulated fabric: HasSource and Deliver enter it
 * through the target's WithFabric and leave the search and the walk to CSimPacketRouter. What is
 * added here is the host PE, both as a source and as a taker of the multicast ID held in probe
 * memory.
 */
#include "FabricPacketNetwork.h"

#include "ByteOrder.h"
#include "DataGenMessage.h"
#include "FabricMaintTarget.h"
#include "SimByteSpace.h"
#include "SimPacketRouter.h"
#include "SimProbe.h"

namespace
{
int32_t HostOf(CSimFabric& fabric)
{
    for (uint32_t i = 0; i < fabric.NumPEs(); ++i)
        if (fabric.PE(i).Config().bHost)
            return static_cast<int32_t>(i);
    return -1;
}
} // namespace

void CFabricPacketNetwork::Attach(CSimProbe& probe, std::shared_ptr<CFabricMaintTarget> target)
{
    probe.SetTarget(target);
    // The move has to come after SetTarget, which needs the pointer too. The network keeps only a
    // reference to the probe's memory, so it must not be used after the probe is gone.
    probe.Generator().SetNetwork(std::make_shared<CFabricPacketNetwork>(std::move(target), probe.Memory()));
}

bool CFabricPacketNetwork::ProcessorTakes(uint32_t destId, bool largeIds) const
{
    const std::vector<uint8_t> word = m_memory.Read(kMulticastIdAddress, 4);
    // A word of 0x00AB1234 takes ID 0x1234 with 16-bit IDs and 0xAB with 8-bit IDs.
    const uint32_t value = LoadBe32(word.data());
    return largeIds ? (value & 0xFFFF) == destId : ((value >> 16) & 0xFF) == destId;
}

bool CFabricPacketNetwork::HasSource(uint16_t sourceDestId, bool largeIds)
{
    return m_target->WithFabric(
        [&](CSimFabric& fabric)
        { return CSimPacketRouter::FindEndpoint(fabric, sourceDestId, largeIds) >= 0; });
}

std::vector<uint32_t> CFabricPacketNetwork::Deliver(uint16_t sourceDestId, uint16_t destId, bool largeIds)
{
    return m_target->WithFabric(
        [&](CSimFabric& fabric)
        {
            const int32_t host = HostOf(fabric);
            const int32_t source = sourceDestId == DataGenRequest::kProbeHostSource
                                       ? host
                                       : CSimPacketRouter::FindEndpoint(fabric, sourceDestId, largeIds);
            // Negative when the fabric has no host or no endpoint has the source ID; then nobody
            // takes the packet.
            if (source < 0)
                return std::vector<uint32_t>{};
            auto processor = [&](uint32_t pe, uint32_t id, bool large)
            { return static_cast<int32_t>(pe) == host && ProcessorTakes(id, large); };
            return CSimPacketRouter::Deliver(fabric, static_cast<uint32_t>(source), destId, largeIds,
                                             processor);
        });
}
