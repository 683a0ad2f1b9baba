/*
 * Simulates the routing and speed registers of the switch and answers routing and speed queries
 * from that same state, so a register write affects the next packet. Read and Write offer an
 * offset to the counters, the packet generator and the lanes before trying the tables and speed
 * registers here; false means that none of them took it. The generator and lanes exist only on
 * Gen2 devices, hence the null checks. Gen1 devices keep speed per quad, Gen2 devices in PLL and
 * lane registers found through a port map.
 */
#include "SimCpsSwitch.h"

#include "CpsGen2PortMap.h"
#include "CpsRegisters.h"
#include "LaneSpeedCodes.h"

namespace
{
constexpr uint32_t kMaxPlls = 16;
constexpr uint32_t kMaxLanes = 48;

uint32_t LaneCount(uint16_t wDeviceID)
{
    if (wDeviceID == CpsReg::DevCps1848)
        return kMaxLanes;
    return wDeviceID == CpsReg::DevCps1432 ? 32 : 16;
}

// A preset of 0 counts as given and overrides the default.
uint32_t Preset(const SimPEConfig& config, uint32_t ulOffset, uint32_t ulDefault)
{
    const auto it = config.presets.find(ulOffset);
    return it == config.presets.end() ? ulDefault : it->second;
}
} // namespace

// Table entries start as discard, so nothing is routed until tables are written.
CSimCpsSwitch::CSimCpsSwitch(const SimPEConfig& config)
    : m_wDeviceID(config.wDeviceID), m_ulNumPorts(config.ulNumPorts),
      m_tables(config.ulNumPorts, std::vector<uint32_t>(CpsReg::TableEntries, CpsReg::EntryDiscard)),
      m_quads(CpsReg::Gen1NumQuads, 0), m_ulQuadConfig(Preset(config, CpsReg::Gen2QuadConfig, 0)),
      m_counters(config.ulNumPorts, CpsGen2HasPortMap(config.wDeviceID))
{
    // Without presets the Gen1 quads serve four ports each where one port per quad would not reach.
    uint32_t covered = 0;
    for (uint32_t q = 0; q < CpsReg::Gen1NumQuads; ++q)
    {
        // A quad takes four ports while one port for each quad left, this one included, would not
        // be enough. Were there 4 quads and 10 ports, the first two would take four each (10 > 4,
        // 10 > 7) and the last two one each.
        const bool four = config.ulNumPorts > covered + (CpsReg::Gen1NumQuads - q);
        m_quads[q] = Preset(config, CpsReg::Gen1QuadBase + CpsReg::Gen1QuadStride * q,
                            four ? CpsReg::Gen1QuadFourPorts : 0);
        // Counts what the quad really holds, so a preset quad shifts the choice for those after
        // it.
        covered += (m_quads[q] & CpsReg::Gen1QuadFourPorts) ? 4 : 1;
    }
    if (IsGen2())
    {
        m_lanes = std::make_unique<CSimCpsGen2Lanes>(m_wDeviceID, LaneCount(m_wDeviceID));
        m_packetGen = std::make_unique<CSimCpsPacketGen>(config.ulNumPorts);
    }
}

bool CSimCpsSwitch::IsGen2() const
{
    return CpsGen2HasPortMap(m_wDeviceID);
}

// Turns an offset into a table position. A shared-table offset reports port 0 along with the
// all-ports flag, so a read shows port 0's table while a write must check the flag to reach every
// port.
bool CSimCpsSwitch::TableSlot(uint32_t ulOffset, uint32_t* pulPort, uint32_t* pulIndex,
                              bool* pbAllPorts) const
{
    const uint32_t size = 4 * CpsReg::TableEntries;
    *pbAllPorts = ulOffset >= CpsReg::SharedTable && ulOffset < CpsReg::SharedTable + size;
    if (*pbAllPorts)
    {
        *pulPort = 0;
        *pulIndex = (ulOffset - CpsReg::SharedTable) / 4;
        return true;
    }
    // Keeps the unsigned subtraction below from wrapping.
    if (ulOffset < CpsReg::PortTableBase)
        return false;
    *pulPort = (ulOffset - CpsReg::PortTableBase) / CpsReg::PortTableStride;
    *pulIndex = (ulOffset - CpsReg::PortTableBase) % CpsReg::PortTableStride / 4;
    // The space per port may be larger than its table, so the index is checked as well as the
    // port.
    return *pulPort < m_ulNumPorts && *pulIndex < CpsReg::TableEntries;
}

uint32_t* CSimCpsSwitch::SpeedRegister(uint32_t ulOffset)
{
    if (!IsGen2())
    {
        const uint32_t q = (ulOffset - CpsReg::Gen1QuadBase) / CpsReg::Gen1QuadStride;
        // Below the base the quad number has wrapped and means nothing; this test must hold before
        // it is used.
        const bool at = ulOffset >= CpsReg::Gen1QuadBase &&
                        (ulOffset - CpsReg::Gen1QuadBase) % CpsReg::Gen1QuadStride == 0;
        return at && q < CpsReg::Gen1NumQuads ? &m_quads[q] : nullptr;
    }
    if (ulOffset == CpsReg::Gen2QuadConfig)
        return &m_ulQuadConfig;
    const bool pll = ulOffset >= CpsReg::Gen2PllBase && ulOffset < CpsReg::Gen2Pll(kMaxPlls) &&
                     (ulOffset - CpsReg::Gen2PllBase) % CpsReg::Gen2PllStride == 0;
    const bool lane = ulOffset >= CpsReg::Gen2LaneBase && ulOffset < CpsReg::Gen2Lane(kMaxLanes) &&
                      (ulOffset - CpsReg::Gen2LaneBase) % CpsReg::Gen2LaneStride == 0;
    // The first access, even a read, creates the register with value 0.
    return pll || lane ? &m_gen2Regs[ulOffset] : nullptr;
}

bool CSimCpsSwitch::Read(CSimPE& pe, uint32_t ulOffset, uint32_t ulIngressPort, uint32_t* pulValue)
{
    (void)ulIngressPort;
    // The order is a priority: the first part to accept the offset ends the search. Counter and
    // capture reads change state, so an offset must not be read twice for one access.
    if (m_counters.Read(pe, ulOffset, pulValue))
        return true;
    if (m_packetGen && m_packetGen->Read(ulOffset, pulValue))
        return true;
    if (m_lanes && m_lanes->Read(pe, m_ulQuadConfig, ulOffset, pulValue))
        return true;
    bool all = false;
    if (ulOffset == CpsReg::RouteTableSelect || ulOffset == CpsReg::RouteDestID)
        return *pulValue = ulOffset == CpsReg::RouteDestID ? m_ulDestID : m_ulSelect, true;
    if (ulOffset == CpsReg::RouteEntry)
    {
        // Select 3 reads the table of port 2. Select 0 addresses all tables on a write, so a read
        // shows the first; a select beyond the ports reads 0.
        const uint32_t table = m_ulSelect == 0 ? 0 : m_ulSelect - 1;
        *pulValue =
            table < m_ulNumPorts ? m_tables[table][CpsTableIndex(m_ulDestID) % CpsReg::TableEntries] : 0;
        return true;
    }
    uint32_t port = 0;
    uint32_t index = 0;
    if (TableSlot(ulOffset, &port, &index, &all))
        return *pulValue = m_tables[port][index], true;
    if (uint32_t* reg = SpeedRegister(ulOffset))
        return *pulValue = *reg, true;
    return false;
}

bool CSimCpsSwitch::Write(CSimPE& pe, uint32_t ulOffset, uint32_t ulValue, uint32_t ulIngressPort)
{
    (void)ulIngressPort;
    // The result is not checked because the counters only watch for the enable bit; the write goes
    // on to the other parts.
    m_counters.Write(pe, ulOffset, ulValue);
    if (m_packetGen && m_packetGen->Write(ulOffset, ulValue))
        return true;
    if (m_lanes && m_lanes->Write(pe, m_ulQuadConfig, ulOffset, ulValue))
        return true;
    bool all = false;
    if (ulOffset == CpsReg::RouteTableSelect || ulOffset == CpsReg::RouteDestID)
    {
        (ulOffset == CpsReg::RouteDestID ? m_ulDestID : m_ulSelect) = ulValue;
        return true;
    }
    if (ulOffset == CpsReg::RouteEntry)
    {
        // The remainder keeps the index inside the table for any destination ID the host has
        // written.
        const uint32_t index = CpsTableIndex(m_ulDestID) % CpsReg::TableEntries;
        // The 70K2000 has one table; select 0 writes every port's table.
        const bool shared = m_ulSelect == 0 || m_wDeviceID == CpsReg::Dev70K2000;
        // Select n means port n - 1, and a select beyond the last port changes nothing. Entries
        // keep only their low 8 bits.
        for (uint32_t p = 0; p < m_ulNumPorts; ++p)
            if (shared || p + 1 == m_ulSelect)
                m_tables[p][index] = ulValue & 0xFF;
        return true;
    }
    uint32_t port = 0;
    uint32_t index = 0;
    if (TableSlot(ulOffset, &port, &index, &all))
    {
        for (uint32_t p = 0; p < m_ulNumPorts; ++p)
            if (all || p == port)
                m_tables[p][index] = ulValue & 0xFF;
        return true;
    }
    if (uint32_t* reg = SpeedRegister(ulOffset))
        return *reg = ulValue, true;
    // The reset bits clear themselves once the reset is done: the register reads 0 again.
    return IsGen2() && ulOffset == CpsReg::Gen2DeviceReset;
}

// Looks the destination up in the table of the port the packet came in by. The result is always
// filled in: -1 stands for a packet to discard.
std::optional<int32_t> CSimCpsSwitch::RoutePort(const CSimPE& pe, uint32_t ulDestID, bool bLargeIDs,
                                                uint32_t ulIngressPort) const
{
    if (ulIngressPort >= m_ulNumPorts)
        return -1;
    const std::vector<uint32_t>& table = m_tables[ulIngressPort];
    uint32_t entry = table[CpsTableIndex(bLargeIDs ? ulDestID & 0xFFFF : ulDestID & 0xFF)];
    // A next-level entry leads to a second lookup by the low byte of the ID, done once and not
    // repeated.
    if (entry == CpsReg::EntryNextLevel)
        entry = table[ulDestID & 0xFF];
    // Must follow the second lookup, which can itself yield the default entry.
    if (entry == CpsReg::EntryDefault)
        entry = pe.DefaultPort();
    // Whatever is still not a port number counts as discard, including a default port outside the
    // range.
    return entry < m_ulNumPorts ? static_cast<int32_t>(entry) : -1;
}

// Ports are numbered through the quads in order: if quad 0 has four ports and quad 1 has one,
// ports 0 to 3 belong to quad 0 and port 4 to quad 1. Changing a quad's port count therefore
// renumbers the ports behind it.
int32_t CSimCpsSwitch::Gen1QuadOfPort(uint32_t ulPort) const
{
    uint32_t next = 0;
    for (uint32_t q = 0; q < CpsReg::Gen1NumQuads; ++q)
    {
        next += (m_quads[q] & CpsReg::Gen1QuadFourPorts) ? 4 : 1;
        if (ulPort < next)
            return static_cast<int32_t>(q);
    }
    return -1;
}

uint32_t CSimCpsSwitch::PortSpeedMHz(const CSimPE& pe, uint32_t ulPort) const
{
    (void)pe;
    if (!IsGen2())
    {
        const int32_t q = Gen1QuadOfPort(ulPort);
        // A port beyond the last quad has no speed and gives 0.
        return q < 0 ? 0 : LaneSpeedCodeMHz(m_quads[q]);
    }
    CpsGen2PortMap map{};
    if (!BuildCpsGen2PortMap(m_wDeviceID, m_ulQuadConfig, &map) || ulPort >= kCpsGen2MaxPorts ||
        !map.aPorts[ulPort].bPresent)
        return 0;
    // Looks registers up without creating them, since this method is const; one never written
    // counts as 0.
    const auto value = [this](uint32_t offset)
    {
        const auto it = m_gen2Regs.find(offset);
        return it == m_gen2Regs.end() ? 0u : it->second;
    };
    const uint32_t select = value(CpsReg::Gen2Pll(map.aPorts[ulPort].ucPll)) & CpsReg::Gen2PllSelect;
    const uint32_t rate =
        (value(CpsReg::Gen2Lane(map.aPorts[ulPort].ucFirstLane)) & CpsReg::Gen2LaneRateMask) >>
        CpsReg::Gen2LaneRateShift;
    // Speed follows from the PLL select and lane rate together, with the port's first lane
    // standing for all of them. A pair not in the table gives 0.
    for (const CpsGen2LaneSpeed& speed : kCpsGen2LaneSpeeds)
        if (speed.ulPllSelect == select && speed.ulLaneRate == rate)
            return speed.ulMHz;
    return 0;
}

void CSimCpsSwitch::SetPortSpeedMHz(CSimPE& pe, uint32_t ulPort, uint32_t ulMHz)
{
    (void)pe;
    if (!IsGen2())
    {
        const int32_t q = Gen1QuadOfPort(ulPort);
        // A speed without a code is ignored. The code belongs to the quad, so all ports of that
        // quad change speed together.
        if (const uint32_t code = LaneSpeedCodeOf(ulMHz); q >= 0 && code != kLaneSpeedCodeNone)
            m_quads[q] = (m_quads[q] & ~CpsReg::Gen1QuadSpeedClear) | code;
        return;
    }
    CpsGen2PortMap map{};
    if (!BuildCpsGen2PortMap(m_wDeviceID, m_ulQuadConfig, &map) || ulPort >= kCpsGen2MaxPorts ||
        !map.aPorts[ulPort].bPresent)
        return;
    // A speed not in the table changes nothing. The loop does not stop at a match, so if several
    // rows had the same speed the last would decide.
    for (const CpsGen2LaneSpeed& speed : kCpsGen2LaneSpeeds)
    {
        if (speed.ulMHz != ulMHz)
            continue;
        uint32_t& pll = m_gen2Regs[CpsReg::Gen2Pll(map.aPorts[ulPort].ucPll)];
        // Ports mapped to the same PLL share this select, so their speed can change too.
        pll = (pll & ~CpsReg::Gen2PllSelect) | speed.ulPllSelect;
        // Sets every lane of the port so that they agree, although PortSpeedMHz reads only the
        // first.
        for (uint32_t lane = map.aPorts[ulPort].ucFirstLane; lane <= map.aPorts[ulPort].ucLastLane; ++lane)
        {
            uint32_t& reg = m_gen2Regs[CpsReg::Gen2Lane(lane)];
            reg = (reg & ~CpsReg::Gen2LaneRateMask) | (speed.ulLaneRate << CpsReg::Gen2LaneRateShift);
        }
    }
}

bool CSimCpsSwitch::InspectPacket(CSimPE& pe, uint32_t ulPort, const std::vector<uint8_t>& image)
{
    // Without a packet generator no packet is filtered.
    return m_packetGen && m_packetGen->Inspect(pe, ulPort, image);
}

bool CSimCpsSwitch::CapturePacket(uint32_t ulPort, const std::vector<uint8_t>& image)
{
    return m_packetGen && m_packetGen->Capture(ulPort, image);
}

std::optional<SimInjectedPacket> CSimCpsSwitch::TakeInjectedPacket()
{
    return m_packetGen ? m_packetGen->TakeInjected() : std::nullopt;
}
