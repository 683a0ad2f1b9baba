// Which family model a simulated PE gets, by its identity.
#include "CpsGen2PortMap.h"
#include "CpsRegisters.h"
#include "SimCpsSwitch.h"
#include "SimFamily.h"
#include "SimTsi500Switch.h"
#include "SimTsi57xSwitch.h"
#include "SimTsi721Bridge.h"
#include "Tsi57xRegisters.h"
#include "Tsi721Registers.h"

// Vendor and device ID must both match before a model is chosen. The bridge model is built without
// the config, while the switch models receive it; the Tsi500 and Tsi57x ones size their per-port
// tables from its port count.
std::unique_ptr<CSimFamily> MakeSimFamily(const SimPEConfig& config)
{
    const uint16_t device = config.wDeviceID;
    if (config.wVendorID == CpsReg::Vendor && device == Tsi721Reg::Device)
        return std::make_unique<CSimTsi721Bridge>();
    // A device that is neither Gen1 nor the 70K2000 counts as a CPS switch only if it has a Gen2
    // port map.
    if (config.wVendorID == CpsReg::Vendor &&
        (CpsReg::IsGen1(device) || device == CpsReg::Dev70K2000 || CpsGen2HasPortMap(device)))
        return std::make_unique<CSimCpsSwitch>(config);
    if (config.wVendorID == Tsi57xReg::Vendor && device == Tsi57xReg::DevTsi500)
        return std::make_unique<CSimTsi500Switch>(config);
    const bool tsi57x = device == Tsi57xReg::DevTsi564 || device == Tsi57xReg::DevTsi568 ||
                        (device >= Tsi57xReg::DevTsi574 && device <= Tsi57xReg::DevTsi578);
    if (config.wVendorID == Tsi57xReg::Vendor && tsi57x)
        return std::make_unique<CSimTsi57xSwitch>(config);
    return nullptr;
}
