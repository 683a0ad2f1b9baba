#include "ComPortList.h"

#include "RS232Comms.h"

#include <sys/stat.h>

namespace
{
bool IsCharacterDevice(const std::string& device)
{
    struct stat status
    {
    };
    return stat(device.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}
} // namespace

std::vector<int32_t> CComPortList::ExistingPorts()
{
    return ExistingPorts(IsCharacterDevice);
}

std::vector<int32_t> CComPortList::ExistingPorts(const DeviceCheck& exists)
{
    std::vector<int32_t> ports;
    for (int32_t port = kFirstPort; port <= kLastPort; ++port)
        if (exists(CRS232Comms::PortDevice(PortName(port))))
            ports.push_back(port);
    return ports;
}

std::string CComPortList::PortName(int32_t port)
{
    return "COM" + std::to_string(port);
}
