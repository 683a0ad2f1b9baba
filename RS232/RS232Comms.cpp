#include "RS232Comms.h"

#include "RS232CommsImpl.h"

#include <map>
#include <mutex>

namespace
{
std::mutex g_portLock;
std::map<int, std::string> g_portDevices;
} // namespace

CRS232Comms::CRS232Comms(CRS232NotifyClient* notify) : m_impl(std::make_unique<CRS232CommsImpl>(notify)) {}

CRS232Comms::~CRS232Comms() = default;

bool CRS232Comms::InitComm(CRS232CommsParser* parser, int port)
{
    return m_impl->InitComm(parser, port);
}

bool CRS232Comms::Write(CRS232CommsMsg* message)
{
    return message != nullptr && m_impl->Write(*message);
}

bool CRS232Comms::Read(std::unique_ptr<CRS232CommsMsg>& out)
{
    out = m_impl->Read();
    return out != nullptr;
}

bool CRS232Comms::Close()
{
    return m_impl->Close();
}

void CRS232Comms::GetLastError(std::string& out) const
{
    out = m_impl->LastErrorText();
}

int CRS232Comms::GetLastError() const
{
    return m_impl->LastErrorNumber();
}

void CRS232Comms::SetLastError(const std::string&) {}

void CRS232Comms::SetLastError(int) {}

void CRS232Comms::SetPortDevice(int port, const std::string& device)
{
    std::lock_guard<std::mutex> hold(g_portLock);
    g_portDevices[port] = device;
}

std::string CRS232Comms::PortDevice(const std::string& portName)
{
    int port = 0;
    char rest = 0;
    if (std::sscanf(portName.c_str(), "COM%d%c", &port, &rest) != 1)
        return portName;
    std::lock_guard<std::mutex> hold(g_portLock);
    const auto found = g_portDevices.find(port);
    if (found != g_portDevices.end())
        return found->second;
    return "/dev/ttyS" + std::to_string(port - 1);
}
