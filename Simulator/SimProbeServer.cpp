#include "SimProbeServer.h"

#include "FrameHeader.h"
#include "SimFrameCollector.h"
#include "TwkMsgParser.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Sends all bytes on a stream socket, waiting a bounded time whenever the peer's window is full.
bool SendStream(int fd, const uint8_t* bytes, size_t count)
{
    size_t sent = 0;
    while (sent < count)
    {
        const ssize_t n = send(fd, bytes + sent, count - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<size_t>(n);
        else if (n < 0 && (errno == EAGAIN || errno == EINTR))
        {
            pollfd entry{fd, POLLOUT, 0};
            if (poll(&entry, 1, 1000) <= 0)
                return false;
        }
        else
            return false;
    }
    return true;
}
} // namespace

struct CSimProbeServer::Peer
{
    int fd = -1;              // the TCP client, or -1 for a UDP peer
    sockaddr_in udpAddress{}; // where a UDP peer's replies go
    CTwkMsgParser parser;
    CSimFrameCollector collector;
    int32_t requests = 0;
    bool dropped = false;
};

CSimProbeServer::CSimProbeServer(const ProbeSimConfig& config) : m_probe(config) {}

CSimProbeServer::~CSimProbeServer()
{
    Stop();
}

bool CSimProbeServer::Bind(int fd, uint16_t port, uint16_t& boundPort, std::string& error)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(m_address);
    address.sin_port = htons(port);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        error = "cannot bind port " + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    boundPort = ntohs(address.sin_port);
    return true;
}

bool CSimProbeServer::OpenSockets(std::string& error)
{
    m_tcp = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    m_udp = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_tcp >= 0 && m_udp >= 0)
        return true;
    error = std::string("cannot create sockets: ") + std::strerror(errno);
    return false;
}

void CSimProbeServer::CloseSockets()
{
    for (int* fd : {&m_tcp, &m_udp})
        if (*fd >= 0)
        {
            close(*fd);
            *fd = -1;
        }
}

// The client talks TCP and UDP to one server port, so when both are left to chance they share one number.
bool CSimProbeServer::BindPorts(std::string& error)
{
    const ProbeSimConfig& config = m_probe.Config();
    const bool shared = config.tcpPort == 0 && config.udpPort == 0;
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        if (!OpenSockets(error) || !Bind(m_tcp, config.tcpPort, m_tcpPort, error))
            return false;
        if (Bind(m_udp, shared ? m_tcpPort : config.udpPort, m_udpPort, error))
            return true;
        CloseSockets();
        if (!shared)
            return false;
    }
    return false;
}

bool CSimProbeServer::Start(std::string& error)
{
    const ProbeSimConfig& config = m_probe.Config();
    in_addr address{};
    if (inet_pton(AF_INET, config.address.c_str(), &address) != 1)
    {
        error = "not an IPv4 address: " + config.address;
        return false;
    }
    m_address = ntohl(address.s_addr);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wake < 0 || !BindPorts(error))
        return false;
    // A bound socket that does not listen answers every connect with a reset: a refused connection.
    if (!config.refuseConnections && listen(m_tcp, 8) != 0)
    {
        error = std::string("cannot listen: ") + std::strerror(errno);
        return false;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

ProbeLinkSettings CSimProbeServer::LinkSettings() const
{
    ProbeLinkSettings settings;
    settings.serverPort = m_tcpPort;
    settings.localUdpPort = 0;
    return settings;
}

bool CSimProbeServer::ConnectClient(CProbeConnection& connection, int32_t kind) const
{
    connection.SetLinkSettings(LinkSettings());
    return connection.Connect(kind, m_address);
}

void CSimProbeServer::Stop()
{
    if (m_thread.joinable())
    {
        m_stop = true;
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    for (auto& [id, peer] : m_peers)
        if (peer->fd >= 0)
            close(peer->fd);
    m_peers.clear();
    CloseSockets();
    if (m_wake >= 0)
        close(m_wake);
    m_wake = -1;
}

int CSimProbeServer::NextTimeoutMs() const
{
    if (m_pending.empty())
        return -1;
    const auto due = std::min_element(m_pending.begin(), m_pending.end(),
                                      [](const Pending& a, const Pending& b) { return a.due < b.due; })
                         ->due;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<int64_t>(0, left.count() + 1));
}

void CSimProbeServer::Run()
{
    while (!m_stop)
    {
        // A socket that refuses connections is not listening; poll would report it hung up at once.
        const int listener = m_probe.Config().refuseConnections ? -1 : m_tcp;
        std::vector<pollfd> fds = {{m_wake, POLLIN, 0}, {listener, POLLIN, 0}, {m_udp, POLLIN, 0}};
        std::vector<uint64_t> ids;
        for (const auto& [id, peer] : m_peers)
            if (peer->fd >= 0)
            {
                fds.push_back({peer->fd, POLLIN, 0});
                ids.push_back(id);
            }
        if (poll(fds.data(), fds.size(), NextTimeoutMs()) < 0 && errno != EINTR)
            return;
        if (m_stop)
            return;
        if (fds[1].revents & POLLIN)
            Accept();
        if (fds[2].revents & POLLIN)
            ReadUdp();
        for (size_t i = 0; i < ids.size(); ++i)
            if (fds[i + 3].revents & (POLLIN | POLLHUP | POLLERR))
                ReadTcp(ids[i]);
        SendPending();
    }
}

void CSimProbeServer::Accept()
{
    const int fd = accept4(m_tcp, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto peer = std::make_unique<Peer>();
    peer->fd = fd;
    peer->parser.SetListener(&peer->collector);
    m_peers.emplace(m_nextId++, std::move(peer));
}

void CSimProbeServer::ReadTcp(uint64_t id)
{
    Peer& peer = *m_peers.at(id);
    uint8_t buffer[65536];
    const ssize_t n = recv(peer.fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0)
    {
        ClosePeer(id);
        return;
    }
    peer.parser.Parse(buffer, static_cast<size_t>(n));
    Serve(id);
}

void CSimProbeServer::ReadUdp()
{
    std::vector<uint8_t> buffer(65536);
    sockaddr_in source{};
    socklen_t length = sizeof source;
    const ssize_t n =
        recvfrom(m_udp, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&source), &length);
    if (n < 0 || m_probe.Config().refuseConnections)
        return;
    auto found = std::find_if(m_peers.begin(), m_peers.end(),
                              [&](const auto& entry)
                              {
                                  const Peer& p = *entry.second;
                                  return p.fd < 0 && p.udpAddress.sin_addr.s_addr == source.sin_addr.s_addr &&
                                         p.udpAddress.sin_port == source.sin_port;
                              });
    if (found == m_peers.end())
    {
        auto peer = std::make_unique<Peer>();
        peer->udpAddress = source;
        peer->parser.SetListener(&peer->collector);
        found = m_peers.emplace(m_nextId++, std::move(peer)).first;
    }
    found->second->parser.Parse(buffer.data(), static_cast<size_t>(n));
    Serve(found->first);
}

void CSimProbeServer::Serve(uint64_t id)
{
    Peer& peer = *m_peers.at(id);
    std::vector<std::vector<uint8_t>> frames = std::move(peer.collector.frames);
    peer.collector.frames.clear();
    const ProbeSimConfig& config = m_probe.Config();
    for (const auto& frame : frames)
    {
        if (peer.dropped)
            return;
        const FrameHeader header = FrameHeader::Decode(frame.data());
        SimReply reply = m_probe.Handle(header.type, {frame.begin() + FrameHeader::kSize, frame.end()});
        if (config.dropAfterRequests >= 0 && peer.requests++ == config.dropAfterRequests)
        {
            // Half a reply, then silence: the client must notice the link is gone mid-reply.
            reply.pieces.resize(std::min<size_t>(reply.pieces.size(), 1));
            reply.closeLink = true;
            peer.dropped = true;
        }
        const auto due =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(config.replyDelayMs + reply.delayMs);
        m_pending.push_back({due, id, std::move(reply)});
    }
}

void CSimProbeServer::SendPending()
{
    const auto now = std::chrono::steady_clock::now();
    std::vector<Pending> due;
    auto split = std::stable_partition(m_pending.begin(), m_pending.end(),
                                       [&](const Pending& p) { return p.due > now; });
    std::move(split, m_pending.end(), std::back_inserter(due));
    m_pending.erase(split, m_pending.end());
    for (const Pending& p : due)
        Deliver(p.peer, p.reply);
}

void CSimProbeServer::Deliver(uint64_t id, const SimReply& reply)
{
    const auto found = m_peers.find(id);
    if (found == m_peers.end())
        return;
    Peer& peer = *found->second;
    if (peer.fd >= 0)
    {
        std::vector<uint8_t> stream;
        for (const auto& piece : reply.pieces)
            stream.insert(stream.end(), piece.begin(), piece.end());
        if (!SendStream(peer.fd, stream.data(), stream.size()))
        {
            ClosePeer(id);
            return;
        }
    }
    else
        for (const auto& piece : reply.pieces)
            sendto(m_udp, piece.data(), piece.size(), MSG_NOSIGNAL,
                   reinterpret_cast<const sockaddr*>(&peer.udpAddress), sizeof peer.udpAddress);
    if (reply.closeLink)
        ClosePeer(id);
}

void CSimProbeServer::ClosePeer(uint64_t id)
{
    const auto found = m_peers.find(id);
    if (found == m_peers.end())
        return;
    if (found->second->fd >= 0)
        close(found->second->fd);
    m_peers.erase(found);
    std::erase_if(m_pending, [id](const Pending& p) { return p.peer == id; });
}
