#pragma once

#include "SimPacketNetwork.h"

#include <memory>

class CFabricMaintTarget;
class CSimByteSpace;
class CSimProbe;

// The simulated probe's generated packets carried through the fabric it serves. The probe processor
// (the fabric's host) also takes in packets for the multicast destination ID in its memory word at
// 2D00084h: bits 15..0 with 16-bit IDs, bits 23..16 with 8-bit IDs, the word big-endian.
class CFabricPacketNetwork : public CSimPacketNetwork
{
public:
    static constexpr uint64_t kMulticastIdAddress = 0x2D00084;

    CFabricPacketNetwork(std::shared_ptr<CFabricMaintTarget> target, const CSimByteSpace& probeMemory)
        : m_target(std::move(target)), m_memory(probeMemory)
    {
    }

    // Serves the fabric from the probe: its maintenance target and its generator's network.
    static void Attach(CSimProbe& probe, std::shared_ptr<CFabricMaintTarget> target);

    bool HasSource(uint16_t sourceDestId, bool largeIds) override;
    std::vector<uint32_t> Deliver(uint16_t sourceDestId, uint16_t destId, bool largeIds) override;

private:
    bool ProcessorTakes(uint32_t destId, bool largeIds) const;

    std::shared_ptr<CFabricMaintTarget> m_target;
    const CSimByteSpace& m_memory;
};
