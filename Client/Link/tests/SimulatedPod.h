#pragma once

#include "SimDriver.h"

#include <cstdlib>

// The simulated USB bus with one pod whose chain holds a Tsi578 and a Tsi721, each answering its
// Device Identity at register 0; the JTAG library uses the simulated adapter from now on.
inline CSimPod& PlugInTsiPod()
{
    setenv("JORVANE_ADAPTER", "sim", 1);
    CSimDriver::Instance().Reset();
    CSimPod& pod = CSimDriver::Instance().AddPod("TWK JTAG/I2C Pod", 0x01020300);
    pod.devices.emplace_back(0x0573167u, SimFamily::Irac120);
    pod.devices.back().access.registers[0] = 0x0578000D;
    pod.devices.emplace_back(0x80AB067u, SimFamily::Irac68);
    pod.devices.back().access.registers[0] = 0x80AB0038;
    return pod;
}
