#pragma once

#include "SimCpsCounters.h"
#include "SimCpsGen2Lanes.h"
#include "SimCpsPacketGen.h"
#include "SimFamily.h"
#include "SimPE.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// An IDT CPS switch (Gen1, Gen2 or the 70K2000): one 512-entry table per port reached through
// 10070h/70h/74h or as blocks at E00000h/E10000h, Gen1 quad registers or Gen2 PLL and lane registers.
class CSimCpsSwitch : public CSimFamily
{
public:
    explicit CSimCpsSwitch(const SimPEConfig& config);

    bool Read(CSimPE& pe, uint32_t ulOffset, uint32_t ulIngressPort, uint32_t* pulValue) override;
    bool Write(CSimPE& pe, uint32_t ulOffset, uint32_t ulValue, uint32_t ulIngressPort) override;
    std::optional<int32_t> RoutePort(const CSimPE& pe, uint32_t ulDestID, bool bLargeIDs,
                                     uint32_t ulIngressPort) const override;
    uint32_t PortSpeedMHz(const CSimPE& pe, uint32_t ulPort) const override;
    void SetPortSpeedMHz(CSimPE& pe, uint32_t ulPort, uint32_t ulMHz) override;
    bool InspectPacket(CSimPE& pe, uint32_t ulPort, const std::vector<uint8_t>& image) override;
    bool CapturePacket(uint32_t ulPort, const std::vector<uint8_t>& image) override;
    std::optional<SimInjectedPacket> TakeInjectedPacket() override;
    // The Gen2 packet generator and comparators; null on the other CPS switches.
    CSimCpsPacketGen* PacketGen() const { return m_packetGen.get(); }

    // The entry word a port's table holds for a table index (CpsTableIndex).
    uint32_t Entry(uint32_t ulPort, uint32_t ulIndex) const { return m_tables.at(ulPort).at(ulIndex); }
    // The SerDes lanes of a Gen2 switch; null for the other devices.
    CSimCpsGen2Lanes* Lanes() const { return m_lanes.get(); }

private:
    bool IsGen2() const;
    bool TableSlot(uint32_t ulOffset, uint32_t* pulPort, uint32_t* pulIndex, bool* pbAllPorts) const;
    uint32_t* SpeedRegister(uint32_t ulOffset);
    int32_t Gen1QuadOfPort(uint32_t ulPort) const;

    uint16_t m_wDeviceID;
    uint32_t m_ulNumPorts;
    std::vector<std::vector<uint32_t>> m_tables;
    uint32_t m_ulSelect = 0;
    uint32_t m_ulDestID = 0;
    std::vector<uint32_t> m_quads;           // Gen1
    uint32_t m_ulQuadConfig = 0;             // Gen2
    std::map<uint32_t, uint32_t> m_gen2Regs; // Gen2 PLL and lane registers
    CSimCpsCounters m_counters;
    std::unique_ptr<CSimCpsGen2Lanes> m_lanes;
    std::unique_ptr<CSimCpsPacketGen> m_packetGen;
};
