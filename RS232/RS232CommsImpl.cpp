#include "RS232CommsImpl.h"

#include "Clock.h"
#include "RS232Comms.h"
#include "RS232CommsMsg.h"
#include "RS232CommsParser.h"
#include "RS232NotifyClient.h"
#include "SettingsStore.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{
constexpr const char* PRODUCT = "RS232";
constexpr const char* SECTION = "Preferences";
// After the far end hangs up the port stays readable with nothing to read; wait this long between tries.
constexpr int HANGUP_WAIT_MS = 100;
} // namespace

CRS232CommsImpl::CRS232CommsImpl(CRS232NotifyClient* notify) : m_notify(notify) {}

CRS232CommsImpl::~CRS232CommsImpl()
{
    Close();
}

bool CRS232CommsImpl::InitComm(CRS232CommsParser* parser, int port)
{
    Close();
    if (parser != nullptr)
        parser->SetListener(this);
    m_parser = parser;
    if (!Open(StringPrintf("COM%d", port)))
    {
        m_open = false;
        return false;
    }
    ApplySettings();
    m_open = true;
    return true;
}

bool CRS232CommsImpl::Open(const std::string& portName)
{
    const std::string device = CRS232Comms::PortDevice(portName);
    if (const int error = m_port.Open(device))
    {
        SetLastError(StringPrintf("Unable to open %s (%s): %s", portName.c_str(), device.c_str(),
                                  std::strerror(error)),
                     error);
        return false;
    }
    // Without it the listener could never be told to stop, and closing would wait for ever.
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0)
    {
        SetLastError("Unable to start the listener thread", errno);
        m_port.Close();
        return false;
    }
    m_stop = false;
    try
    {
        m_listener = std::thread(&CRS232CommsImpl::Listen, this);
    }
    catch (const std::system_error& e)
    {
        SetLastError("Unable to start the listener thread", e.code().value());
        m_port.Close();
        return false;
    }
    return true;
}

void CRS232CommsImpl::ApplySettings()
{
    const uint32_t baud = ReadCompanyRegDword(PRODUCT, SECTION, "BaudRate", 115200);
    const uint32_t bits = ReadCompanyRegDword(PRODUCT, SECTION, "DataBits", 8);
    const uint32_t parity = ReadCompanyRegDword(PRODUCT, SECTION, "Parity", 0);
    const uint32_t stopBits = ReadCompanyRegDword(PRODUCT, SECTION, "StopBits", 0);
    const uint32_t handshake = ReadCompanyRegDword(PRODUCT, SECTION, "Handshake", 0);
    if (const int error = m_port.Configure(baud, bits, parity, stopBits))
        ShowMessage(StringPrintf(
            "Unable to set up port as follows:  Baud:%d Bits:%d Parity:%d StopBits:%d.  Error was %d",
            static_cast<int>(baud), static_cast<int>(bits), static_cast<int>(parity),
            static_cast<int>(stopBits), error));
    if (const int error = m_port.SetHandshake(handshake))
        ShowMessage(StringPrintf("Unable to configure port handshaking to %d.  Error was %d",
                                 static_cast<int>(handshake), error));
}

void CRS232CommsImpl::Listen()
{
    pollfd fds[2] = {{m_port.Descriptor(), POLLIN, 0}, {m_wake, POLLIN, 0}};
    while (!m_stop)
    {
        fds[0].revents = fds[1].revents = 0;
        if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            continue;
        if (fds[0].revents & POLLIN)
            ReadBurst();
        else if (fds[0].revents & (POLLHUP | POLLERR))
            poll(&fds[1], 1, HANGUP_WAIT_MS);
    }
}

// One receive event: read in chunks of 1024 bytes, each after a short pause that lets more of the
// burst arrive, until a read comes back short.
void CRS232CommsImpl::ReadBurst()
{
    uint8_t chunk[READ_CHUNK];
    size_t got;
    do
    {
        got = m_port.ReadAvailable(chunk, sizeof chunk);
        GetClock().SleepMs(READ_PAUSE_MS);
        if (got > 0 && m_parser != nullptr)
            m_parser->Parse(chunk, got);
    } while (got == READ_CHUNK && !m_stop);
}

void CRS232CommsImpl::OnMessage(CRS232CommsMsg& message)
{
    std::lock_guard<std::mutex> hold(m_queueLock);
    m_queue.push_back(message.Clone());
    if (m_notify != nullptr)
        m_notify->OnMessageQueued();
}

bool CRS232CommsImpl::Write(CRS232CommsMsg& message)
{
    const std::vector<uint8_t> bytes = message.GetData();
    if (m_open)
        m_port.WriteAll(bytes.data(), bytes.size());
    return true;
}

std::unique_ptr<CRS232CommsMsg> CRS232CommsImpl::Read()
{
    std::lock_guard<std::mutex> hold(m_queueLock);
    if (m_queue.empty())
        return nullptr;
    std::unique_ptr<CRS232CommsMsg> message = m_queue.front()->Clone();
    m_queue.pop_front();
    return message;
}

bool CRS232CommsImpl::Close()
{
    StopListener();
    {
        std::lock_guard<std::mutex> hold(m_queueLock);
        m_queue.clear();
    }
    m_parser = nullptr;
    m_port.Close();
    m_open = false;
    return !m_port.IsOpen();
}

void CRS232CommsImpl::StopListener()
{
    m_stop = true;
    if (m_wake >= 0)
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(m_wake, &one, sizeof one);
    }
    if (m_listener.joinable())
        m_listener.join();
    if (m_wake >= 0)
        close(m_wake);
    m_wake = -1;
}

void CRS232CommsImpl::SetLastError(const std::string& text, int number)
{
    std::lock_guard<std::mutex> hold(m_errorLock);
    m_lastErrorText = text;
    m_lastErrorNumber = number;
}

std::string CRS232CommsImpl::LastErrorText() const
{
    std::lock_guard<std::mutex> hold(m_errorLock);
    return m_lastErrorText;
}

int CRS232CommsImpl::LastErrorNumber() const
{
    std::lock_guard<std::mutex> hold(m_errorLock);
    return m_lastErrorNumber;
}
