#pragma once

#include "I2CAccess.h"
#include "JtagAccess.h"
#include "ScriptedPrompt.h"
#include "SimDriver.h"
#include "SimFabric.h"
#include "SimI2cBus.h"
#include "SimTsi721Api.h"
#include "TempSettings.h"

#include <memory>

// What the connection dialog's direct links reach in a test: settings of the test's own, every message box
// recorded, the JTAG link over the simulated USB bus, the pod's channel B as an I2C master, and the
// simulated Tsi721 over an empty fabric.
struct SimulatedDirectLinks
{
    SimulatedDirectLinks() { bus.AddChannel("TWK JTAG/I2C Pod B", 0x0102); }
    ~SimulatedDirectLinks()
    {
        jtag.Close();
        CSimDriver::Instance().Reset();
    }

    CTempSettings settings;
    CScriptedPrompt prompt;
    CJtagAccess jtag;
    CSimI2cBus bus;
    CI2CAccess i2c{bus};
    CSimTsi721Api bridge{std::make_shared<CSimFabric>()};
};
