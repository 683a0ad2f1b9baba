#pragma once

#include "SimFamily.h"
#include "SimI2cMaster.h"
#include "SimPE.h"
#include "SimTsi57xCounters.h"

#include <cstdint>
#include <memory>
#include <vector>

// A Tsi564, Tsi568 or Tsi574-family switch: one 512-entry table per port, written all at once through
// the standard 70h/74h or per port through 11070h/11074h (auto-incrementing after 80000000h is
// selected), lane speeds per port pair, the default port of the Tsi564 pair and the I2C master of the
// Tsi574 family.
class CSimTsi57xSwitch : public CSimFamily
{
public:
    explicit CSimTsi57xSwitch(const SimPEConfig& config);

    bool Read(CSimPE& pe, uint32_t ulOffset, uint32_t ulIngressPort, uint32_t* pulValue) override;
    bool Write(CSimPE& pe, uint32_t ulOffset, uint32_t ulValue, uint32_t ulIngressPort) override;
    std::optional<int32_t> RoutePort(const CSimPE& pe, uint32_t ulDestID, bool bLargeIDs,
                                     uint32_t ulIngressPort) const override;
    uint32_t PortSpeedMHz(const CSimPE& pe, uint32_t ulPort) const override;
    void SetPortSpeedMHz(CSimPE& pe, uint32_t ulPort, uint32_t ulMHz) override;

    uint8_t Entry(uint32_t ulPort, uint32_t ulDestID) const { return m_tables.at(ulPort).at(ulDestID); }
    CSimI2cMaster* I2c() { return m_i2c.get(); }
    // Leaving reset, a Tsi574-family switch writes the register list of its EEPROM into its registers;
    // the number of registers written.
    uint32_t LoadEepromAtReset(CSimPE& pe);

private:
    struct Select
    {
        uint32_t ulValue = 0;
        uint32_t ulNextID = 0;
    };
    bool AccessPortTable(uint32_t ulOffset, uint32_t* pulValue, bool bWrite);
    int32_t MacPair(uint32_t ulOffset) const;

    uint16_t m_wDeviceID;
    uint32_t m_ulNumPorts;
    std::vector<std::vector<uint8_t>> m_tables;
    std::vector<Select> m_selects;
    uint32_t m_ulStdSelect = 0;
    uint32_t m_ulDefaultPort = 0xFF;
    std::vector<uint32_t> m_macSpeed; // speed code per port pair
    std::unique_ptr<CSimI2cMaster> m_i2c;
    CSimTsi57xCounters m_counters;
};
