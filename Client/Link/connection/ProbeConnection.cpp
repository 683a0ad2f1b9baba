#include "ProbeConnection.h"

#include "I2CLinkAccess.h"
#include "JtagLinkAccess.h"
#include "RS232CommsManager.h"
#include "Tsi721Api.h"
#include "UserPrompt.h"
#include "WaitCursor.h"
#include "WinsockErrorText.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
// Linux may wait minutes for an unanswered connect; a probe on the bench answers in milliseconds.
constexpr int kConnectTimeoutMs = 10000;
// A peer that stops reading must not block the user-interface thread for ever.
constexpr int kSendTimeoutMs = 10000;

const char kRefusedText[] = "Unable to connect to the Tarnwick Server.\n\nThe server is either not currently "
                            "running, or it is busy with another\nTarnwick Client connection.";
const char kConnectFailedText[] = "Unable to connect to the Tarnwick Server.";
const char kReceiveFailedText[] = "Unable to get data from Tarnwick Server.";
const char kDroppedText[] = "Tarnwick Server has dropped the connection.";
const char kBindFailedText[] = "Unable to configure system to receive broadcasts from Tarnwick Servers.";

std::string WithError(const char* text, int error)
{
    return std::string(text) + "\nError is " + std::to_string(error) + ", '" + GetWinsockErrorText(error) +
           "'";
}

void ShowError(const char* text, int error)
{
    ShowMessage(WithError(text, error), MB_OK);
}

sockaddr_in MakeAddress(uint32_t hostOrderAddress, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(hostOrderAddress);
    address.sin_port = htons(port);
    return address;
}

int PollFor(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    int result;
    do
        result = poll(&entry, 1, timeoutMs);
    while (result < 0 && errno == EINTR);
    return result;
}

// 0 when connected, else the error number (ETIMEDOUT when the bound passes).
int ConnectWithin(int fd, const sockaddr_in& address, int timeoutMs)
{
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return 0;
    if (errno != EINPROGRESS)
        return errno;
    const int ready = PollFor(fd, POLLOUT, timeoutMs);
    if (ready == 0)
        return ETIMEDOUT;
    if (ready < 0)
        return errno;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

int TimeoutMs(int32_t seconds, int32_t microseconds)
{
    const int64_t ms = int64_t{seconds} * 1000 + (int64_t{microseconds} + 999) / 1000;
    return ms < 0 ? 0 : ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}
} // namespace

CProbeConnection::CProbeConnection()
{
    Init();
}

CProbeConnection::~CProbeConnection()
{
    if (m_socket >= 0)
        close(m_socket);
}

void CProbeConnection::Init()
{
    // A socket still open here would stay open unreachable, and the server busy with it.
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
    m_sync = {};
    m_jtagDevice = -1;
    m_i2cSlot = -1;
    m_serial.reset();
    m_comPort = -1;
    m_jtagOpen = m_i2cOpen = m_pcieOpen = false;
}

bool CProbeConnection::IsConnected() const
{
    switch (m_kind)
    {
    case CONN_RS232:
        return m_serial || m_socket >= 0;
    case CONN_JTAG:
        return m_jtagOpen || m_socket >= 0;
    case CONN_I2C:
        return m_i2cOpen || m_socket >= 0;
    case CONN_PCIE:
        return m_pcieOpen || m_socket >= 0;
    case CONN_RECORDING:
        return true;
    default:
        return m_socket >= 0;
    }
}

void CProbeConnection::SetI2CParams(bool sevenBit, uint32_t packed)
{
    m_i2cSevenBit = sevenBit;
    m_i2cChannel = static_cast<uint16_t>((packed >> 8) & 0xFF);
    m_i2cClass = static_cast<uint16_t>(packed & 0xFF);
    m_i2cAddress = static_cast<uint16_t>((packed >> 16) & (sevenBit ? 0x7F : 0x3FF));
}

uint16_t CProbeConnection::GetLocalPort() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (m_socket < 0 || getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

bool CProbeConnection::Connect(int32_t kind, uint32_t serverAddress)
{
    if (IsConnected() || kind < CONN_TCP || kind > CONN_PCIE)
        return false;
    m_kind = kind;
    m_serverAddress = serverAddress;
    m_sync = {};
    m_settings = m_settingsOverride ? *m_settingsOverride : ProbeLinkSettings::Read();
    return Open();
}

bool CProbeConnection::Open()
{
    switch (m_kind)
    {
    case CONN_TCP:
        return OpenTcp();
    case CONN_BROADCAST_SENDER:
        return OpenBroadcastSender();
    case CONN_BROADCAST_RECEIVER:
        return OpenBroadcastReceiver();
    case CONN_UDP:
        return OpenUdp();
    case CONN_RS232:
        return OpenRS232();
    case CONN_JTAG:
        return OpenJtag();
    case CONN_I2C:
        return OpenI2C();
    default:
        return OpenPcie();
    }
}

bool CProbeConnection::CreateSocket(int type, const char* failureText)
{
    m_receiveWaitMs = -1;
    m_socket = socket(AF_INET, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_socket >= 0)
        return true;
    ShowMessage(failureText, MB_OK);
    return false;
}

bool CProbeConnection::BindAny(uint16_t port)
{
    const sockaddr_in address = MakeAddress(INADDR_ANY, port);
    if (bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    ShowError(kBindFailedText, errno);
    Disconnect();
    return false;
}

bool CProbeConnection::OpenTcp()
{
    if (!CreateSocket(SOCK_STREAM, "Unable to create response socket."))
        return false;
    const int on = 1;
    // Requests go out in pieces; each must leave at once, not wait for the previous one's ACK.
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    int error;
    {
        CWaitCursor wait;
        error =
            ConnectWithin(m_socket, MakeAddress(m_serverAddress, m_settings.serverPort), kConnectTimeoutMs);
    }
    if (error == 0)
    {
        UseBlockingReads();
        return true;
    }
    if (error == ECONNREFUSED)
        ShowMessage(kRefusedText, MB_OK);
    else
        ShowError(kConnectFailedText, error);
    Disconnect();
    return false;
}

bool CProbeConnection::OpenBroadcastSender()
{
    if (!CreateSocket(SOCK_DGRAM, "Unable to create broadcast socket."))
        return false;
    const int on = 1;
    if (setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0)
        return true;
    ShowError("Unable to configure system for broadcast to all Tarnwick Servers.", errno);
    Disconnect();
    return false;
}

bool CProbeConnection::OpenBroadcastReceiver()
{
    if (!CreateSocket(SOCK_DGRAM, "Unable to create response socket."))
        return false;
    return BindAny(m_settings.searchReplyPort);
}

bool CProbeConnection::OpenUdp()
{
    if (!CreateSocket(SOCK_DGRAM, "Unable to create UDP RxTx socket.") || !BindAny(m_settings.localUdpPort))
        return false;
    // A connected datagram socket takes datagrams from the server only: nobody else on the network
    // can slip a reply in.
    const sockaddr_in server = MakeAddress(m_serverAddress, m_settings.serverPort);
    if (connect(m_socket, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0)
    {
        UseBlockingReads();
        return true;
    }
    ShowError(kConnectFailedText, errno);
    Disconnect();
    return false;
}

bool CProbeConnection::OpenRS232()
{
    m_serial = std::make_unique<CRS232CommsManager>();
    if (m_serial->InitComm(m_comPort))
        return true;
    ShowMessage("Failed to Initalize RS232 Comms: " + m_serial->LastErrorText(), MB_OK);
    m_serial.reset();
    return false;
}

// The adapter was opened by the connection dialog; the link is the chosen entry of its device table.
bool CProbeConnection::OpenJtag()
{
    CJtagLinkAccess* access = GetJtagLinkAccess();
    if (!access->IsOpen())
    {
        ShowMessage("Unable to open the JTAG link: the JTAG adapter is not open.", MB_OK);
        return false;
    }
    if (m_jtagDevice < 0 || m_jtagDevice >= access->DeviceCount())
    {
        ShowMessage("Unable to open the JTAG link: there is no device " + std::to_string(m_jtagDevice) +
                        " on the JTAG chain.",
                    MB_OK);
        return false;
    }
    m_jtagOpen = true;
    return true;
}

bool CProbeConnection::OpenI2C()
{
    if (m_i2cClass != 1 && m_i2cClass != 2)
        return false;
    m_i2cSlot = GetI2CLinkAccess()->OpenDevice(m_i2cChannel, m_i2cAddress, m_i2cSevenBit, m_i2cClass);
    m_i2cOpen = m_i2cSlot != -1;
    if (!m_i2cOpen)
        ShowMessage("Unable to open the I2C link: no I2C adapter channel " + std::to_string(m_i2cChannel) +
                        " could be opened.",
                    MB_OK);
    return m_i2cOpen;
}

bool CProbeConnection::OpenPcie()
{
    CTsi721Api& bridge = CTsi721Api::GetInstance();
    if (!bridge.IsAvailable())
    {
        ShowMessage(std::string("Unable to open the PCIe link: ") + bridge.UnavailableText(), MB_OK);
        return false;
    }
    m_pcieOpen = bridge.DeviceOpen(m_pcieHandle, m_pcieBoard);
    if (!m_pcieOpen)
        ShowMessage("Unable to open the PCIe link: Tsi721 board " + std::to_string(m_pcieBoard) +
                        " could not be opened.\n\n" + bridge.OpenErrorText(),
                    MB_OK);
    return m_pcieOpen;
}

bool CProbeConnection::SendAll(const uint8_t* bytes, uint32_t count)
{
    uint32_t sent = 0;
    while (sent < count)
    {
        const ssize_t n = send(m_socket, bytes + sent, count - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += static_cast<uint32_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            if (PollFor(m_socket, POLLOUT, kSendTimeoutMs) <= 0)
                return false;
        }
        else
            return false;
    }
    return true;
}

bool CProbeConnection::Send(const uint8_t* bytes, uint32_t count)
{
    if (!IsConnected())
        return false;
    switch (m_kind)
    {
    case CONN_TCP:
        return SendAll(bytes, count);
    case CONN_UDP:
    {
        // One datagram per call: the server reads requests piece by piece.
        ssize_t n;
        do
            n = send(m_socket, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        return n == static_cast<ssize_t>(count);
    }
    case CONN_RS232:
        return m_serial && m_serial->Write(bytes, count);
    default:
        return false;
    }
}

int CProbeConnection::PieceTimeoutMs(int32_t seconds, int32_t microseconds) const
{
    const int perPiece = TimeoutMs(seconds, microseconds);
    if (!m_deadline)
        return perPiece;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*m_deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<int64_t>(left.count(), 0, perPiece));
}

int CProbeConnection::WaitReadable(int32_t seconds, int32_t microseconds)
{
    // Past the reply deadline a piece that happens to arrive is not waited for any more.
    if (m_deadline && std::chrono::steady_clock::now() >= *m_deadline)
        return 0;
    return PollFor(m_socket, POLLIN, PieceTimeoutMs(seconds, microseconds));
}

void CProbeConnection::UseBlockingReads()
{
    const int flags = fcntl(m_socket, F_GETFL);
    fcntl(m_socket, F_SETFL, flags & ~O_NONBLOCK);
}

ssize_t CProbeConnection::ReceivePiece(uint8_t* at, uint32_t missing, int waitMs, int flags)
{
    // A receive time-out of zero would mean no time-out at all.
    if (waitMs == 0)
        return recv(m_socket, at, missing, flags | MSG_DONTWAIT);
    // The wait is nearly always the same from piece to piece, so the option is set only on a change.
    if (waitMs != m_receiveWaitMs)
    {
        const timeval wait{waitMs / 1000, waitMs % 1000 * 1000};
        if (setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0)
            return -1;
        m_receiveWaitMs = waitMs;
    }
    return recv(m_socket, at, missing, flags);
}

bool CProbeConnection::ReceiveSocket(uint8_t* buffer, uint32_t& count, int32_t seconds, int32_t microseconds)
{
    const uint32_t wanted = count;
    const bool datagrams = m_kind == CONN_UDP;
    count = 0;
    while (count < wanted)
    {
        const uint32_t missing = wanted - count;
        // The wait for a piece, restarted for each, is the read's own: a piece that has already arrived
        // is taken at once, and waiting for one costs no system call of its own. MSG_TRUNC makes recv
        // report a datagram's real length, so an over-long one is seen.
        const ssize_t n = ReceivePiece(buffer + count, missing, PieceTimeoutMs(seconds, microseconds),
                                       datagrams ? MSG_TRUNC : 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            m_timedOut = true;
            return false;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (datagrams && static_cast<size_t>(n) > missing))
        {
            ShowError(kReceiveFailedText, n < 0 ? errno : EMSGSIZE);
            return false;
        }
        if (n == 0)
        {
            ShowError(kDroppedText, 0);
            return false;
        }
        count += static_cast<uint32_t>(n);
    }
    return true;
}

bool CProbeConnection::Receive(uint8_t* buffer, uint32_t& count, int32_t seconds, int32_t microseconds)
{
    m_timedOut = false;
    if (!IsConnected())
        return false;
    if (count == 0)
        return true;
    if (m_kind == CONN_RS232)
    {
        const int ms = PieceTimeoutMs(seconds, microseconds);
        const bool ok = m_serial && m_serial->Read(buffer, count, ms / 1000, ms % 1000 * 1000);
        m_timedOut = !ok;
        return ok;
    }
    if (m_kind != CONN_TCP && m_kind != CONN_UDP)
        return false;
    return ReceiveSocket(buffer, count, seconds, microseconds);
}

bool CProbeConnection::SendBroadcast(const uint8_t* bytes, uint32_t count)
{
    if (m_kind == CONN_RS232)
        return m_serial && m_serial->Write(bytes, count);
    if (m_socket < 0)
        return false;
    const sockaddr_in target = MakeAddress(m_settings.broadcastAddress, m_settings.searchPort);
    const ssize_t n = sendto(m_socket, bytes, count, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&target),
                             sizeof target);
    if (n == static_cast<ssize_t>(count))
        return true;
    ShowError("Unable to transmit broadcast message to the Tarnwick Server.", n < 0 ? errno : EMSGSIZE);
    return false;
}

bool CProbeConnection::ReceiveFrom(uint8_t* buffer, uint32_t& count, int32_t seconds, int32_t microseconds,
                                   uint32_t& senderAddress)
{
    senderAddress = 0;
    if (m_kind == CONN_RS232)
        return m_serial && m_serial->Read(buffer, count, seconds, microseconds);
    const uint32_t room = count;
    count = 0;
    // A time-out is told apart from a datagram that could not be taken (too long, or an error).
    const int ready = m_socket < 0 ? -1 : WaitReadable(seconds, microseconds);
    m_timedOut = ready == 0;
    if (ready <= 0)
        return false;
    sockaddr_in source{};
    socklen_t length = sizeof source;
    const ssize_t n = recvfrom(m_socket, buffer, room, MSG_TRUNC | MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&source), &length);
    if (n < 0 || static_cast<size_t>(n) > room)
        return false;
    count = static_cast<uint32_t>(n);
    senderAddress = ntohl(source.sin_addr.s_addr);
    return true;
}

uint32_t CProbeConnection::DiscardPendingInput()
{
    uint32_t dropped = 0;
    if (m_kind == CONN_RS232 && m_serial)
        dropped = m_serial->DiscardPending();
    if (m_socket < 0)
        return dropped;
    uint8_t sink[4096];
    ssize_t n;
    for (int i = 0; i < 4096 && (n = recv(m_socket, sink, sizeof sink, MSG_DONTWAIT | MSG_TRUNC)) > 0; ++i)
        dropped += static_cast<uint32_t>(n);
    return dropped;
}

void CProbeConnection::CloseBadLink(const std::string& reason)
{
    if (!IsConnected())
        return;
    ShowMessage(reason, MB_OK);
    Shutdown();
    Disconnect();
}

void CProbeConnection::CloseDirectLinks()
{
    m_serial.reset();
    if (m_jtagOpen)
    {
        GetJtagLinkAccess()->Close();
        m_jtagDevice = -1;
        m_jtagOpen = false;
    }
    if (m_i2cOpen)
    {
        GetI2CLinkAccess()->CloseDevice(m_i2cSlot);
        m_i2cSlot = -1;
        m_i2cOpen = false;
    }
    if (m_pcieOpen)
    {
        CTsi721Api::GetInstance().DeviceClose(m_pcieHandle);
        m_pcieOpen = false;
    }
}

bool CProbeConnection::Shutdown()
{
    CloseDirectLinks();
    // A socket the peer has already reset has nothing left to shut down.
    if (m_socket >= 0 && shutdown(m_socket, SHUT_RDWR) != 0 && errno != ENOTCONN)
    {
        ShowError("Unable to gracefully shut down connection to Tarnwick Server.", errno);
        return false;
    }
    return true;
}

bool CProbeConnection::Disconnect()
{
    if (!IsConnected())
        return true;
    m_sync = {};
    CloseDirectLinks();
    if (m_socket < 0)
        return true;
    const int fd = m_socket;
    m_socket = -1;
    if (close(fd) != 0)
    {
        ShowError("Unable to close connection to Tarnwick Server.", errno);
        return false;
    }
    return true;
}
