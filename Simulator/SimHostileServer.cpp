#include "SimHostileServer.h"

#include "FrameHeader.h"
#include "ServerInfoRecord.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return static_cast<int>(std::clamp<int64_t>(left, 0, 100)); // short waits: the stop flag is polled
}

bool SendAllOf(int fd, const uint8_t* bytes, size_t count)
{
    while (count > 0)
    {
        const ssize_t n = send(fd, bytes, count, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}
// Reads one request frame (header and body) of the client and its type; false when none comes in time.
bool ReadRequest(int fd, Clock::time_point end, const std::atomic<bool>& stop, uint32_t& type)
{
    std::vector<uint8_t> bytes;
    uint8_t chunk[256];
    while (!stop && Clock::now() < end)
    {
        if (bytes.size() >= FrameHeader::kSize &&
            bytes.size() >= FrameHeader::kSize + FrameHeader::Decode(bytes.data()).bodyLength)
        {
            type = FrameHeader::Decode(bytes.data()).type;
            return true;
        }
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, MsLeft(end)) <= 0)
            continue;
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return false;
}
} // namespace

// The capability request gets a record whose mask says memory read and write; anything else the
// server information.
std::vector<uint8_t> CSimHostileServer::GoodReply(uint32_t requestType)
{
    if (requestType != 0x21)
        return MakeFrame(10, GoodInfoRecord());
    std::vector<uint8_t> caps(128);
    caps[3] = 3;
    return MakeFrame(0x22, caps);
}

std::vector<uint8_t> CSimHostileServer::GoodInfoRecord()
{
    ServerInfoRecord info;
    info.interfaceVersion = 0x20071021;
    info.deviceId = 0x0574;
    info.vendorId = 0x000D;
    info.numLocalPorts = 1;
    info.serverMajor = 2;
    info.serverMinor = 8;
    const auto record = info.Encode();
    return {record.begin(), record.end()};
}

CSimHostileServer::CSimHostileServer(Reply reply) : m_reply(std::move(reply)) {}

CSimHostileServer::~CSimHostileServer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        close(m_listener);
}

bool CSimHostileServer::Start(std::string& error)
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 1) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        error = "cannot listen on 127.0.0.1";
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_end = Clock::now() + std::chrono::milliseconds(m_reply.limitMs);
    m_thread = std::thread([this] { Serve(); });
    return true;
}

// Waits ms (or until the limit or Stop); false when the server is to stop.
bool CSimHostileServer::Pause(uint32_t ms) const
{
    const auto until = std::min(m_end, Clock::now() + std::chrono::milliseconds(ms));
    while (Clock::now() < until)
    {
        if (m_stop)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(
            5, std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count() + 1)));
    }
    return !m_stop && Clock::now() < m_end;
}

bool CSimHostileServer::SendReply(int client)
{
    std::vector<uint8_t> frame(FrameHeader::kSize);
    const auto header = FrameHeader{m_reply.type, m_reply.announced}.Encode();
    std::copy(header.begin(), header.end(), frame.begin());
    const std::vector<uint8_t> body = m_reply.body.empty() ? GoodInfoRecord() : m_reply.body;
    frame.insert(frame.end(), body.begin(), body.end());
    if (m_reply.sentBytes > body.size())
        frame.resize(FrameHeader::kSize + m_reply.sentBytes, 0);
    const size_t piece = m_reply.pieceBytes ? m_reply.pieceBytes : frame.size();
    for (size_t at = 0; at < frame.size(); at += piece)
    {
        if (at > 0 && !Pause(m_reply.pieceIntervalMs))
            return false;
        if (!SendAllOf(client, frame.data() + at, std::min(piece, frame.size() - at)))
        {
            m_hungUp = true;
            return false;
        }
    }
    return true;
}

void CSimHostileServer::Serve()
{
    int client = -1;
    while (client < 0 && !m_stop && Clock::now() < m_end)
    {
        pollfd entry{m_listener, POLLIN, 0};
        if (poll(&entry, 1, MsLeft(m_end)) > 0)
            client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (client < 0)
        return;
    for (uint32_t i = 0; i <= m_reply.hostileRequest; ++i)
    {
        uint32_t type = 0;
        if (!ReadRequest(client, m_end, m_stop, type))
            break;
        if (i < m_reply.hostileRequest)
        {
            const std::vector<uint8_t> frame = GoodReply(type);
            SendAllOf(client, frame.data(), frame.size());
        }
        else if (!SendReply(client))
            break;
    }
    // Holds the link open until the client closes it (or the limit passes).
    uint8_t sink[256];
    while (!m_hungUp && !m_stop && Clock::now() < m_end)
    {
        pollfd entry{client, POLLIN, 0};
        if (poll(&entry, 1, MsLeft(m_end)) > 0 && recv(client, sink, sizeof sink, 0) <= 0)
            m_hungUp = true;
    }
    close(client);
}
