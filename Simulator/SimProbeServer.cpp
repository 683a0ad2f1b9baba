#include "SimProbeServer.h"

#include "FrameHeader.h"
#include "ProbeCodec.h"
#include "SimFrameCollector.h"
#include "TwkMsgParser.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Accepting pauses this long when no file descriptor is left, instead of polling a listener that stays
// readable; the pending connections wait in the queue.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
constexpr size_t kMaxDatagramsPerWake = 64; // other peers get their turn between bursts

// The longest accept queue the system allows.
int ListenBacklog()
{
    std::ifstream file("/proc/sys/net/core/somaxconn");
    int backlog = 0;
    return file >> backlog && backlog > 0 ? backlog : SOMAXCONN;
}

uint64_t SourceKey(const sockaddr_in& source)
{
    return uint64_t{source.sin_addr.s_addr} << 16 | source.sin_port;
}

int MsUntil(std::chrono::steady_clock::time_point when)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<int64_t>(0, left.count() + 1));
}
} // namespace

struct CSimProbeServer::Peer
{
    int fd = -1;              // the TCP client, or -1 for a UDP peer
    sockaddr_in udpAddress{}; // where a UDP peer's replies go
    // No request is longer than this; a peer announcing more is dropped instead of being buffered for.
    CTwkMsgParser parser{PROBE_MAX_REQUEST_BODY};
    CSimFrameCollector collector;
    size_t nextFrame = 0; // the first of the collector's frames not served yet
    int32_t requests = 0;
    bool dropped = false;
    bool closeWhenSent = false;
    uint32_t repliesAhead = 0;   // computed, not yet handed to the socket
    std::vector<uint8_t> out;    // reply bytes the socket has not taken yet
    size_t outSent = 0;          // of out
    Clock::time_point lastMoved; // when out last moved, or a UDP datagram last came

    bool Waiting() const { return nextFrame < collector.frames.size(); }
    size_t OutBytes() const { return out.size() - outSent; }
    bool MayServe() const { return repliesAhead < kMaxRepliesAhead && OutBytes() < kMaxBytesAhead; }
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
    if (!config.refuseConnections && listen(m_tcp, ListenBacklog()) != 0)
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
    m_udpSources.clear();
    m_pending.clear();
    m_numPeers = 0;
    CloseSockets();
    if (m_wake >= 0)
        close(m_wake);
    m_wake = -1;
}

int CSimProbeServer::NextTimeoutMs() const
{
    std::optional<Clock::time_point> next;
    const auto consider = [&next](Clock::time_point when) { next = next ? std::min(*next, when) : when; };
    for (const Pending& p : m_pending)
        consider(p.due);
    for (const auto& [id, peer] : m_peers)
        if (peer->fd >= 0 && peer->OutBytes() > 0)
            consider(peer->lastMoved + std::chrono::milliseconds(m_probe.Config().stalledClientMs));
    if (m_acceptPausedUntil > Clock::now())
        consider(m_acceptPausedUntil);
    return next ? MsUntil(*next) : -1;
}

// A client is read from only when its earlier requests are served, and watched for room while its
// replies wait: one that never reads holds a bounded amount and blocks no one else.
void CSimProbeServer::PollPeers(std::vector<pollfd>& fds, std::vector<uint64_t>& ids) const
{
    for (const auto& [id, peer] : m_peers)
        if (peer->fd >= 0)
        {
            const short events =
                static_cast<short>((peer->Waiting() ? 0 : POLLIN) | (peer->OutBytes() ? POLLOUT : 0));
            fds.push_back({peer->fd, events, 0});
            ids.push_back(id);
        }
}

void CSimProbeServer::Run()
{
    while (!m_stop)
    {
        // A socket that refuses connections is not listening; poll would report it hung up at once.
        const bool accepting = !m_probe.Config().refuseConnections && Clock::now() >= m_acceptPausedUntil;
        std::vector<pollfd> fds = {
            {m_wake, POLLIN, 0}, {accepting ? m_tcp : -1, POLLIN, 0}, {m_udp, POLLIN, 0}};
        std::vector<uint64_t> ids;
        PollPeers(fds, ids);
        if (poll(fds.data(), fds.size(), NextTimeoutMs()) < 0 && errno != EINTR)
            return;
        if (m_stop)
            return;
        if (fds[1].revents & POLLIN)
            Accept();
        if (fds[2].revents & POLLIN)
            ReadUdp();
        for (size_t i = 0; i < ids.size(); ++i)
        {
            const short revents = fds[i + 3].revents;
            const auto found = m_peers.find(ids[i]);
            if (found == m_peers.end())
                continue;
            if ((revents & POLLOUT) && !Flush(ids[i]))
                continue;
            if (revents & (POLLIN | POLLHUP | POLLERR))
                ReadTcp(ids[i]);
            else if (revents & POLLOUT)
                Serve(ids[i]);
        }
        SendPending();
        DropStalled(Clock::now());
    }
}

void CSimProbeServer::Accept()
{
    for (;;)
    {
        const int fd = accept4(m_tcp, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
        {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            {
                ++m_acceptFailures;
                m_acceptPausedUntil = Clock::now() + kAcceptPause;
            }
            return;
        }
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto peer = std::make_unique<Peer>();
        peer->fd = fd;
        peer->parser.SetListener(&peer->collector);
        m_peers.emplace(m_nextId++, std::move(peer));
        m_numPeers = m_peers.size();
    }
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
    if (peer.parser.DroppedStreams() > 0)
    {
        ClosePeer(id);
        return;
    }
    Serve(id);
}

void CSimProbeServer::ReadUdp()
{
    std::vector<uint8_t> buffer(65536);
    for (size_t i = 0; i < kMaxDatagramsPerWake; ++i)
    {
        sockaddr_in source{};
        socklen_t length = sizeof source;
        const ssize_t n =
            recvfrom(m_udp, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&source), &length);
        if (n < 0)
            return;
        if (m_probe.Config().refuseConnections)
            continue;
        const uint64_t id = UdpPeer(source);
        // A source with requests still waiting floods the server: its datagram is lost.
        if (id == 0 || m_peers.at(id)->Waiting())
            continue;
        m_peers.at(id)->parser.Parse(buffer.data(), static_cast<size_t>(n));
        if (m_peers.at(id)->parser.DroppedStreams() > 0)
        {
            ClosePeer(id);
            continue;
        }
        Serve(id);
    }
}

// The peer of a UDP source, afresh when its last datagram is older than the idle time: what it began
// then is no part of what it sends now. 0 when too many sources are kept.
uint64_t CSimProbeServer::UdpPeer(const sockaddr_in& source)
{
    const auto now = Clock::now();
    const auto idle = std::chrono::milliseconds(m_probe.Config().udpSourceIdleMs);
    if (now - m_lastUdpSweep >= idle || m_udpSources.size() >= kMaxUdpSources)
        ExpireUdpSources(now);
    const auto found = m_udpSources.find(SourceKey(source));
    if (found != m_udpSources.end() && now - m_peers.at(found->second)->lastMoved < idle)
    {
        m_peers.at(found->second)->lastMoved = now;
        return found->second;
    }
    if (found != m_udpSources.end())
        ClosePeer(found->second);
    if (m_udpSources.size() >= kMaxUdpSources)
        return 0;
    auto peer = std::make_unique<Peer>();
    peer->udpAddress = source;
    peer->parser.SetListener(&peer->collector);
    peer->lastMoved = now;
    const uint64_t id = m_nextId++;
    m_peers.emplace(id, std::move(peer));
    m_udpSources.emplace(SourceKey(source), id);
    m_numPeers = m_peers.size();
    return id;
}

void CSimProbeServer::ExpireUdpSources(Clock::time_point now)
{
    m_lastUdpSweep = now;
    const auto idle = std::chrono::milliseconds(m_probe.Config().udpSourceIdleMs);
    std::vector<uint64_t> expired;
    for (const auto& [key, id] : m_udpSources)
        if (now - m_peers.at(id)->lastMoved >= idle)
            expired.push_back(id);
    for (uint64_t id : expired)
        ClosePeer(id);
}

void CSimProbeServer::Serve(uint64_t id)
{
    Peer& peer = *m_peers.at(id);
    const ProbeSimConfig& config = m_probe.Config();
    std::vector<std::vector<uint8_t>>& frames = peer.collector.frames;
    for (; peer.nextFrame < frames.size() && peer.MayServe() && !peer.dropped; ++peer.nextFrame)
    {
        const std::vector<uint8_t>& frame = frames[peer.nextFrame];
        const FrameHeader header = FrameHeader::Decode(frame.data());
        SimReply reply = m_probe.Handle(header.type, {frame.begin() + FrameHeader::kSize, frame.end()});
        if (config.dropAfterRequests >= 0 && peer.requests++ == config.dropAfterRequests)
        {
            // Half a reply, then silence: the client must notice the link is gone mid-reply.
            reply.pieces.resize(std::min<size_t>(reply.pieces.size(), 1));
            reply.closeLink = true;
            peer.dropped = true;
        }
        const auto due = Clock::now() + std::chrono::milliseconds(config.replyDelayMs + reply.delayMs);
        ++peer.repliesAhead;
        m_pending.push_back({due, id, std::move(reply)});
    }
    if (!peer.Waiting() || peer.dropped)
    {
        frames.clear();
        peer.nextFrame = 0;
    }
}

void CSimProbeServer::SendPending()
{
    const auto now = Clock::now();
    std::vector<Pending> due;
    auto split = std::stable_partition(m_pending.begin(), m_pending.end(),
                                       [&](const Pending& p) { return p.due > now; });
    std::move(split, m_pending.end(), std::back_inserter(due));
    m_pending.erase(split, m_pending.end());
    for (Pending& p : due)
        Deliver(p.peer, p.reply);
    for (const Pending& p : due)
        if (m_peers.count(p.peer))
            Serve(p.peer);
}

void CSimProbeServer::Deliver(uint64_t id, SimReply& reply)
{
    const auto found = m_peers.find(id);
    if (found == m_peers.end())
        return;
    Peer& peer = *found->second;
    --peer.repliesAhead;
    if (peer.fd < 0)
    {
        // A datagram the socket has no room for is lost, as a datagram may be.
        for (const auto& piece : reply.pieces)
            sendto(m_udp, piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                   reinterpret_cast<const sockaddr*>(&peer.udpAddress), sizeof peer.udpAddress);
        if (reply.closeLink)
            ClosePeer(id);
        return;
    }
    if (peer.OutBytes() == 0)
        peer.lastMoved = Clock::now();
    for (const auto& piece : reply.pieces)
        peer.out.insert(peer.out.end(), piece.begin(), piece.end());
    peer.closeWhenSent = peer.closeWhenSent || reply.closeLink;
    Flush(id);
}

// Hands the socket what it takes without waiting, and lets the peer go once a reply that ends the link
// is out; false when the peer is gone.
bool CSimProbeServer::Flush(uint64_t id)
{
    Peer& peer = *m_peers.at(id);
    while (peer.OutBytes() > 0)
    {
        const ssize_t n =
            send(peer.fd, peer.out.data() + peer.outSent, peer.OutBytes(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            break;
        if (n <= 0)
        {
            ClosePeer(id);
            return false;
        }
        peer.outSent += static_cast<size_t>(n);
        peer.lastMoved = Clock::now();
    }
    if (peer.OutBytes() == 0)
    {
        peer.out.clear();
        peer.outSent = 0;
        if (peer.closeWhenSent)
        {
            ClosePeer(id);
            return false;
        }
    }
    else if (peer.outSent > kMaxBytesAhead)
    {
        peer.out.erase(peer.out.begin(), peer.out.begin() + static_cast<std::ptrdiff_t>(peer.outSent));
        peer.outSent = 0;
    }
    return true;
}

// A client whose replies have not moved for the stall time has stopped reading: it is let go.
void CSimProbeServer::DropStalled(Clock::time_point now)
{
    const auto limit = std::chrono::milliseconds(m_probe.Config().stalledClientMs);
    std::vector<uint64_t> stalled;
    for (const auto& [id, peer] : m_peers)
        if (peer->fd >= 0 && peer->OutBytes() > 0 && now - peer->lastMoved >= limit)
            stalled.push_back(id);
    for (uint64_t id : stalled)
        ClosePeer(id);
}

void CSimProbeServer::ClosePeer(uint64_t id)
{
    const auto found = m_peers.find(id);
    if (found == m_peers.end())
        return;
    if (found->second->fd >= 0)
        close(found->second->fd);
    else
        m_udpSources.erase(SourceKey(found->second->udpAddress));
    m_peers.erase(found);
    m_numPeers = m_peers.size();
    std::erase_if(m_pending, [id](const Pending& p) { return p.peer == id; });
}
