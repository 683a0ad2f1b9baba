#pragma once

#include "ProbeConnection.h"
#include "ProbeLinkSettings.h"
#include "ProbeSimConfig.h"
#include "SimProbe.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

// Serves the simulated probe over TCP and UDP on one thread. Requests are framed from each peer's
// byte stream (over UDP from its datagrams), so a request may arrive in any number of pieces. It holds
// up as a long-running server: each client has only a few replies computed ahead of what it reads and
// is not read from meanwhile, a client that stops reading is dropped, the state of a UDP source
// expires, and at the open-file limit pending connections wait instead of spinning the thread.
class CSimProbeServer
{
public:
    // Replies computed for a client before it has taken the earlier ones, and bytes of them waiting.
    static constexpr uint32_t kMaxRepliesAhead = 8;
    static constexpr size_t kMaxBytesAhead = 64 * 1024;
    // UDP sources kept at once; datagrams from further sources wait for old ones to expire.
    static constexpr size_t kMaxUdpSources = 4096;

    explicit CSimProbeServer(const ProbeSimConfig& config);
    ~CSimProbeServer();
    CSimProbeServer(const CSimProbeServer&) = delete;
    CSimProbeServer& operator=(const CSimProbeServer&) = delete;

    // Binds both ports and starts serving; false with a reason when a port cannot be had.
    bool Start(std::string& error);
    void Stop();

    uint16_t TcpPort() const { return m_tcpPort; }
    uint16_t UdpPort() const { return m_udpPort; }
    // Host order, as the connection object takes it.
    uint32_t Address() const { return m_address; }
    CSimProbe& Probe() { return m_probe; }
    // Settings that point a connection object at this server (the server's port for TCP and UDP,
    // any free local UDP port).
    ProbeLinkSettings LinkSettings() const;
    // Points connection at this server and connects it with a link of kind.
    bool ConnectClient(CProbeConnection& connection, int32_t kind) const;

    // Accepts that failed for want of a file descriptor; each pauses accepting for a moment.
    uint64_t AcceptFailures() const { return m_acceptFailures; }
    // TCP clients and UDP sources served now.
    size_t NumPeers() const { return m_numPeers; }

private:
    using Clock = std::chrono::steady_clock;
    struct Peer;
    struct Pending
    {
        Clock::time_point due;
        uint64_t peer;
        SimReply reply;
    };

    bool OpenSockets(std::string& error);
    void CloseSockets();
    bool BindPorts(std::string& error);
    bool Bind(int fd, uint16_t port, uint16_t& boundPort, std::string& error);
    void Run();
    int NextTimeoutMs() const;
    void PollPeers(std::vector<pollfd>& fds, std::vector<uint64_t>& ids) const;
    void Accept();
    void ReadTcp(uint64_t id);
    void ReadUdp();
    uint64_t UdpPeer(const sockaddr_in& source);
    void ExpireUdpSources(Clock::time_point now);
    void Serve(uint64_t id);
    void Deliver(uint64_t id, SimReply& reply);
    bool Flush(uint64_t id);
    void SendPending();
    void DropStalled(Clock::time_point now);
    void ClosePeer(uint64_t id);

    CSimProbe m_probe;
    uint32_t m_address = 0;
    int m_tcp = -1;
    int m_udp = -1;
    int m_wake = -1;
    uint16_t m_tcpPort = 0;
    uint16_t m_udpPort = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    uint64_t m_nextId = 1;
    std::map<uint64_t, std::unique_ptr<Peer>> m_peers;
    std::map<uint64_t, uint64_t> m_udpSources; // address and port to peer
    std::vector<Pending> m_pending;
    Clock::time_point m_acceptPausedUntil{};
    Clock::time_point m_lastUdpSweep{};
    std::atomic<uint64_t> m_acceptFailures{0};
    std::atomic<size_t> m_numPeers{0};
};
