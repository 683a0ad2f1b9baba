/*
 * Builds the simulated fabric from its text and installs a bridge and an I2C bus over it as
 * process-wide bindings, which the destructor takes back.
 */
#include "SimDirectLinks.h"

#include "FabricParser.h"
#include "I2CAccess.h"

bool CSimDirectLinks::Start(const std::string& fabricText, std::string& error)
{
    if (!CFabricParser::Parse(fabricText, *m_fabric, error))
        return false;
    m_bridge = std::make_unique<CSimTsi721Api>(m_fabric);
    const uint32_t channel = m_bus.AddChannel("TWK JTAG/I2C Pod B", 0x0101);
    m_bus.Attach(channel, kSlaveAddress, std::make_shared<CSimI2cRegisterSlave>(m_fabric, 2));
    m_bus.Attach(channel, kEepromAddress, std::make_shared<CSimI2cEeprom>(32768, 64, 2));
    CTsi721Api::SetInstance(m_bridge.get());
    CI2CAccess::SetMaster(&m_bus);
    m_started = true;
    return true;
}

CSimDirectLinks::~CSimDirectLinks()
{
    if (!m_started)
        return;
    // Members are destroyed after this body, so the bindings are cleared while the bus and the
    // bridge still exist.
    CI2CAccess::ReleaseInstance();
    CI2CAccess::SetMaster(nullptr);
    CTsi721Api::SetInstance(nullptr);
}
