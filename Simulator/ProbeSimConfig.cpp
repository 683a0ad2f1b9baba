#include "ProbeSimConfig.h"

// A probe host of the usual kind: one port, a current server, no destination ID assigned yet.
ProbeSimConfig::ProbeSimConfig()
{
    info.interfaceVersion = 0x20130405;
    info.deviceId = 0x80AB;
    info.vendorId = 0x0038;
    info.smallDestId = 0xFF;
    info.largeDestId = 0xFFFF;
    info.numLocalPorts = 1;
    info.serverMajor = 2;
    info.serverMinor = 9;
    info.driverMajor = 1;
    info.driverMinor = 4;
}
