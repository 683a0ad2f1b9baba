#include "SimDriver.h"

#include "MpssePort.h"
#include "SimMpsseEngine.h"
#include "SimPort.h"

CSimDriver& CSimDriver::Instance()
{
    static CSimDriver driver;
    return driver;
}

void CSimDriver::Reset()
{
    pods.clear();
    failList = false;
    listings = 0;
}

CSimPod& CSimDriver::AddPod(const std::string& product, uint32_t location)
{
    return *pods.emplace_back(std::make_shared<CSimPod>(product, location));
}

bool CSimDriver::ListDevices(std::vector<UsbDeviceInfo>& devices, std::string& error)
{
    ++listings;
    if (failList)
    {
        error = "simulated bus failure";
        return false;
    }
    for (const auto& pod : pods)
        devices.push_back(pod->usb);
    return true;
}

std::unique_ptr<IJtagPort> CSimDriver::OpenChannelA(const UsbDeviceInfo& device, bool byDescription,
                                                    std::string& error)
{
    for (const auto& pod : pods)
    {
        const bool match =
            byDescription ? pod->usb.product == device.product : pod->usb.location == device.location;
        if (!match)
            continue;
        if (pod->failOpen)
            break;
        ++pod->opens;
        pod->opensByDescription += byDescription ? 1 : 0;
        if (!mpsse)
            return std::make_unique<CSimPort>(pod);
        auto port = std::make_unique<CMpssePort>(std::make_unique<CSimMpsseEngine>(pod));
        if (port->Synchronise())
            return port;
        error = port->LastError();
        return nullptr;
    }
    error = "simulated open failure";
    return nullptr;
}

IFtdiDriver* jorvaneSimDriver()
{
    return &CSimDriver::Instance();
}
