#pragma once

#include "SimFamily.h"
#include "SimI2cMaster.h"
#include "SimPE.h"
#include "SimTsi721Engines.h"
#include "SimTsi721ZoneLut.h"

#include <cstdint>

// A Tsi721 bridge: the lane speed in Port 0 Control 2 and the I2C master with its EEPROM.
class CSimTsi721Bridge : public CSimFamily
{
public:
    CSimTsi721Bridge();

    bool Read(CSimPE& pe, uint32_t ulOffset, uint32_t ulIngressPort, uint32_t* pulValue) override;
    bool Write(CSimPE& pe, uint32_t ulOffset, uint32_t ulValue, uint32_t ulIngressPort) override;
    uint32_t PortSpeedMHz(const CSimPE& pe, uint32_t ulPort) const override;
    bool RunsAtMHz(uint32_t ulMHz) const override;
    void SetPortSpeedMHz(CSimPE& pe, uint32_t ulPort, uint32_t ulMHz) override;

    CSimI2cMaster& I2c() { return m_i2c; }
    CSimTsi721ZoneLut& ZoneLut() { return m_zones; }
    // The PCIe Link Control and Status register (70050h): 5 Gbps, x4 at reset.
    void SetPcieLinkStatus(uint32_t ulValue) { m_ulPcieLink = ulValue; }
    static constexpr uint32_t kPcieLinkStatus = 0x70050;

private:
    uint32_t m_ulEnables = 0;
    uint32_t m_ulPcieLink = 0x00420000;
    CSimI2cMaster m_i2c;
    CSimTsi721Engines m_engines;
    CSimTsi721ZoneLut m_zones;
};
