#pragma once

#include "../FtdiDriver.h"
#include "SimPod.h"

#include <memory>
#include <vector>

// The simulated USB bus: the pods plugged in, in the order the bus lists them. One instance per
// process, shared by the library (through jorvaneSimDriver) and the tests that set it up.
class CSimDriver : public IFtdiDriver
{
public:
    static CSimDriver& Instance();

    // Unplugs every pod; the choice of ports stays.
    void Reset();
    // Plugs in a pod and answers it for further set-up.
    CSimPod& AddPod(const std::string& product, uint32_t location);

    bool ListDevices(std::vector<UsbDeviceInfo>& devices, std::string& error) override;
    std::unique_ptr<IJtagPort> OpenChannelA(const UsbDeviceInfo& device, bool byDescription,
                                            std::string& error) override;
    std::string LibraryVersion() const override { return "simulated"; }

    std::vector<std::shared_ptr<CSimPod>> pods;
    // Ports speak MPSSE bytes to the pod's simulated engine instead of shifting bits directly.
    bool mpsse = false;
    bool failList = false;
    uint32_t listings = 0;
};

extern "C" __attribute__((visibility("default"))) IFtdiDriver* jorvaneSimDriver();
