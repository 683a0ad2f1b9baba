#pragma once

#include "SimFabric.h"
#include "SimI2cBus.h"
#include "SimTsi721Api.h"

#include <memory>
#include <string>

// The direct links of a program run without hardware: a simulated fabric whose host is reached through
// the simulated Tsi721 bridge (board 0) and through the I2C channel of a simulated pod ("TWK JTAG/I2C
// Pod B") with the host's I2C slave at 2Ch (class 2) and an AT24C256 EEPROM at 50h. Installed as the
// program's bridge binding and I2C master for the object's lifetime.
class CSimDirectLinks
{
public:
    static constexpr uint16_t kSlaveAddress = 0x2C;
    static constexpr uint16_t kEepromAddress = 0x50;

    // False with error when the fabric description does not parse.
    bool Start(const std::string& fabricText, std::string& error);
    ~CSimDirectLinks();

    CSimFabric& Fabric() { return *m_fabric; }

private:
    std::shared_ptr<CSimFabric> m_fabric = std::make_shared<CSimFabric>();
    std::unique_ptr<CSimTsi721Api> m_bridge;
    CSimI2cBus m_bus;
    bool m_started = false;
};
