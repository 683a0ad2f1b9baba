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
#include <string>
#include <thread>
#include <vector>

// Serves the simulated probe over TCP and UDP on one thread. Requests are framed from each peer's
// byte stream (over UDP from its datagrams), so a request may arrive in any number of pieces.
class CSimProbeServer
{
public:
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

private:
    struct Peer;
    struct Pending
    {
        std::chrono::steady_clock::time_point due;
        uint64_t peer;
        SimReply reply;
    };

    bool OpenSockets(std::string& error);
    void CloseSockets();
    bool BindPorts(std::string& error);
    bool Bind(int fd, uint16_t port, uint16_t& boundPort, std::string& error);
    void Run();
    int NextTimeoutMs() const;
    void Accept();
    void ReadTcp(uint64_t id);
    void ReadUdp();
    void Serve(uint64_t id);
    void Deliver(uint64_t id, const SimReply& reply);
    void SendPending();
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
    std::vector<Pending> m_pending;
};
