/*
 * Models the Tsi57x switches around one byte-wide route table per ingress port, which the standard
 * route registers and the per-port registers both edit and RoutePort consults. Register accesses
 * are tried against the counters first, then the switch's own registers, the I2C master where
 * there is one, and last the per-port route registers; false returns the access to the caller.
 * Lane speed is kept per pair of ports. At reset, a list in the EEPROM can be replayed as ordinary
 * register writes.
 */
#include "SimTsi57xSwitch.h"

#include "ByteOrder.h"
#include "LaneSpeedCodes.h"
#include "Tsi57xRegisters.h"

#include <algorithm>

namespace
{

bool Is574Family(uint16_t wDeviceID)
{
    return wDeviceID >= Tsi57xReg::DevTsi574 && wDeviceID <= Tsi57xReg::DevTsi578;
}
} // namespace

CSimTsi57xSwitch::CSimTsi57xSwitch(const SimPEConfig& config)
    : m_wDeviceID(config.wDeviceID), m_ulNumPorts(config.ulNumPorts),
      m_tables(config.ulNumPorts, std::vector<uint8_t>(Tsi57xReg::TableEntries, Tsi57xReg::PortUnrouted)),
      m_selects(config.ulNumPorts), m_macSpeed((config.ulNumPorts + 1) / 2, 0), m_counters(config.ulNumPorts)
{
    if (Is574Family(m_wDeviceID))
        m_i2c = std::make_unique<CSimI2cMaster>(Tsi57xReg::I2cBase);
}

// Only the first MAC of each pair has a speed register here, hence the doubled stride: base + 2 *
// MacStride is pair 1, while base + MacStride gives -1.
int32_t CSimTsi57xSwitch::MacPair(uint32_t ulOffset) const
{
    const uint32_t base = Is574Family(m_wDeviceID) ? Tsi57xReg::MacSpeed574Base : Tsi57xReg::MacSpeed564Base;
    if (ulOffset < base || (ulOffset - base) % (2 * Tsi57xReg::MacStride) != 0)
        return -1;
    const uint32_t pair = (ulOffset - base) / (2 * Tsi57xReg::MacStride);
    return pair < m_macSpeed.size() ? static_cast<int32_t>(pair) : -1;
}

// The per-port select and port registers; with auto-increment each port access moves to the next ID.
bool CSimTsi57xSwitch::AccessPortTable(uint32_t ulOffset, uint32_t* pulValue, bool bWrite)
{
    if (ulOffset < Tsi57xReg::RouteSelectBase)
        return false;
    const uint32_t port = (ulOffset - Tsi57xReg::RouteSelectBase) / Tsi57xReg::RouteStride;
    // Folds the address back to port 0's registers, so one comparison serves every port.
    const uint32_t reg =
        Tsi57xReg::RouteSelectBase + (ulOffset - Tsi57xReg::RouteSelectBase) % Tsi57xReg::RouteStride;
    if (port >= m_ulNumPorts || (reg != Tsi57xReg::RouteSelectBase && reg != Tsi57xReg::RoutePortBase))
        return false;
    Select& select = m_selects[port];
    if (reg == Tsi57xReg::RouteSelectBase)
    {
        // With auto-increment set, the walk starts at ID 0 whatever ID bits were written;
        // otherwise the low 16 bits choose the ID. The register reads back the value as written,
        // not the position reached.
        if (bWrite)
            select = Select{*pulValue, (*pulValue & Tsi57xReg::RouteAutoIncrement) ? 0 : *pulValue & 0xFFFF};
        else
            *pulValue = select.ulValue;
        return true;
    }
    // The modulo keeps the index inside the table and makes an auto-increment walk start over at
    // ID 0 after the last entry.
    const uint32_t id = select.ulNextID % Tsi57xReg::TableEntries;
    if (bWrite)
        m_tables[port][id] = static_cast<uint8_t>(*pulValue);
    else
        *pulValue = m_tables[port][id];
    // Reads advance the position as well as writes, so mixing the two during a walk skips entries.
    if (select.ulValue & Tsi57xReg::RouteAutoIncrement)
        ++select.ulNextID;
    return true;
}

bool CSimTsi57xSwitch::Read(CSimPE& pe, uint32_t ulOffset, uint32_t ulIngressPort, uint32_t* pulValue)
{
    if (m_counters.Read(pe, ulOffset, pulValue))
        return true;
    if (ulOffset == RioReg::RouteConfigDestIDSelect)
        return *pulValue = m_ulStdSelect, true;
    if (ulOffset == RioReg::RouteConfigPortSelect)
    {
        // The standard register shows the table of the port the access came in on, or port 0's
        // when that number is out of range.
        const uint32_t port = ulIngressPort < m_ulNumPorts ? ulIngressPort : 0;
        return *pulValue = m_tables[port][m_ulStdSelect % Tsi57xReg::TableEntries], true;
    }
    if (ulOffset == Tsi57xReg::DefaultPort && !Is574Family(m_wDeviceID))
        return *pulValue = m_ulDefaultPort, true;
    if (const int32_t pair = MacPair(ulOffset); pair >= 0)
        return *pulValue = m_macSpeed[pair], true;
    if (m_i2c && m_i2c->Read(ulOffset, pulValue))
        return true;
    return AccessPortTable(ulOffset, pulValue, false);
}

bool CSimTsi57xSwitch::Write(CSimPE& pe, uint32_t ulOffset, uint32_t ulValue, uint32_t ulIngressPort)
{
    (void)ulIngressPort;
    if (m_counters.Write(pe, ulOffset, ulValue))
        return true;
    if (ulOffset == RioReg::RouteConfigDestIDSelect)
        return m_ulStdSelect = ulValue, true;
    if (ulOffset == RioReg::RouteConfigPortSelect)
    {
        // A standard route write goes into every port's table, replacing any per-port entry for
        // that ID.
        for (std::vector<uint8_t>& table : m_tables)
            table[m_ulStdSelect % Tsi57xReg::TableEntries] = static_cast<uint8_t>(ulValue);
        return true;
    }
    // The 574 family leaves this register unclaimed, since its RoutePort takes the default port
    // from the PE.
    if (ulOffset == Tsi57xReg::DefaultPort && !Is574Family(m_wDeviceID))
        return m_ulDefaultPort = ulValue & 0xFF, true;
    if (const int32_t pair = MacPair(ulOffset); pair >= 0)
        return m_macSpeed[pair] = ulValue, true;
    if (m_i2c && m_i2c->Write(ulOffset, ulValue))
        return true;
    return AccessPortTable(ulOffset, &ulValue, true);
}

std::optional<int32_t> CSimTsi57xSwitch::RoutePort(const CSimPE& pe, uint32_t ulDestID, bool bLargeIDs,
                                                   uint32_t ulIngressPort) const
{
    (void)bLargeIDs;
    // An ID beyond the table or an unknown ingress port counts as unrouted, so it goes to the
    // default port and is not discarded outright.
    uint32_t port = ulIngressPort < m_ulNumPorts && ulDestID < Tsi57xReg::TableEntries
                        ? m_tables[ulIngressPort][ulDestID]
                        : Tsi57xReg::PortUnrouted;
    // Unrouted IDs go to the default port: 7Ch on the Tsi564 pair, the standard 78h on the others.
    if (port == Tsi57xReg::PortUnrouted)
        port = Is574Family(m_wDeviceID) ? pe.DefaultPort() : m_ulDefaultPort;
    // A default port that is not a real port discards the packet.
    return port < m_ulNumPorts ? static_cast<int32_t>(port) : -1;
}

uint32_t CSimTsi57xSwitch::PortSpeedMHz(const CSimPE& pe, uint32_t ulPort) const
{
    (void)pe;
    return ulPort / 2 < m_macSpeed.size() ? LaneSpeedCodeMHz(m_macSpeed[ulPort / 2]) : 0;
}

void CSimTsi57xSwitch::SetPortSpeedMHz(CSimPE& pe, uint32_t ulPort, uint32_t ulMHz)
{
    (void)pe;
    // A speed without a code leaves the register alone. Ports 2 and 3 share entry 1, so setting
    // either changes both, and the last call wins.
    if (const uint32_t code = LaneSpeedCodeOf(ulMHz);
        code != kLaneSpeedCodeNone && ulPort / 2 < m_macSpeed.size())
        m_macSpeed[ulPort / 2] = code;
}

// The list: the entry count in bits 31:16 of the first word, then (register address, value) word
// pairs from byte 8, all big-endian; an EEPROM that reads all ones holds none.
uint32_t CSimTsi57xSwitch::LoadEepromAtReset(CSimPE& pe)
{
    if (!m_i2c)
        return 0;
    const std::vector<uint8_t>& bytes = m_i2c->Eeprom();
    const auto word = [&bytes](size_t at) { return LoadBe32(bytes.data() + at); };
    const uint32_t header = word(0);
    if (header == 0xFFFFFFFF)
        return 0;
    // The count is limited to the pairs that fit: a 256-byte EEPROM holds (256 - 8) / 8 = 31, even
    // if the header says 64.
    const uint32_t count = std::min<uint32_t>(header >> 16, uint32_t((bytes.size() - 8) / 8));
    // Pairs are written in list order; pair 1 has its address at byte 16 and its value at byte 20.
    for (uint32_t i = 0; i < count; ++i)
        pe.Write(word(8 + 8 * i), word(12 + 8 * i), 0);
    return count;
}
