// The simulated probe as a long-running server: clients that never read, bursts of connects, many UDP
// sources with requests left unfinished, and the open-file limit. Everything on 127.0.0.1, each wait
// bounded.
#include "SimProbeServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kMaintRead = 3;
constexpr uint32_t kMaintReadReply = 4;
constexpr size_t kReplyFixed = 48;

void Put32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t Get32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// A maintenance read of words from the host's registers, written from the layout: the frame header,
// then the 36-byte body (destination FFFFFFFFh, offset, count, size 4, stride 4).
Bytes ReadRequest(uint32_t words)
{
    Bytes frame(8 + 36);
    Put32(frame, 0, kMaintRead);
    Put32(frame, 4, 36);
    Put32(frame, 8 + 4, 0xFFFFFFFF);
    Put32(frame, 8 + 20, words);
    Put32(frame, 8 + 24, 4);
    Put32(frame, 8 + 28, 4);
    return frame;
}

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int Connect(uint16_t port, int receiveBuffer = 0)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    const sockaddr_in address = Loopback(port);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

// Receives exactly count bytes, each piece within timeoutMs.
bool ReceiveAll(int fd, uint8_t* bytes, size_t count, int timeoutMs)
{
    for (size_t got = 0; got < count;)
    {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, timeoutMs) <= 0)
            return false;
        const ssize_t n = recv(fd, bytes + got, count - got, 0);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// One maintenance read on a stream socket; true when the whole reply came, of the right type and size.
bool Exchange(int fd, uint32_t words, int timeoutMs)
{
    const Bytes request = ReadRequest(words);
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        return false;
    Bytes reply(8 + kReplyFixed + 4 * words);
    return ReceiveAll(fd, reply.data(), reply.size(), timeoutMs) && Get32(&reply[0]) == kMaintReadReply &&
           Get32(&reply[4]) == kReplyFixed + 4 * words;
}

// Waits, at most 15 s (a loaded machine is slow to notice a stall), until the condition holds.
template <typename F>
bool Eventually(F condition)
{
    const auto end = Clock::now() + std::chrono::seconds(15);
    while (!condition() && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condition();
}

class ServerLoad : public ::testing::Test
{
protected:
    void Start(const ProbeSimConfig& config = {})
    {
        server = std::make_unique<CSimProbeServer>(config);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
    }
    void TearDown() override
    {
        if (server)
            server->Stop();
        for (int fd : fds)
            close(fd);
    }

    std::unique_ptr<CSimProbeServer> server;
    std::vector<int> fds;
};
} // namespace

// A client that floods requests and never reads its replies: the server stops reading it once a few
// replies wait, others are answered promptly meanwhile, and it is dropped once its replies have not
// moved for the stall time.
TEST_F(ServerLoad, ClientThatNeverReadsIsDroppedWithoutStallingOthers)
{
    ProbeSimConfig config;
    config.stalledClientMs = 3000; // far longer than the flood and the other client's exchanges take
    Start(config);
    const int flood = Connect(server->TcpPort(), 4096);
    ASSERT_GE(flood, 0);
    fds.push_back(flood);
    const Bytes request = ReadRequest(256); // 1 KiB a reply
    uint32_t sent = 0;
    for (const auto end = Clock::now() + std::chrono::seconds(1); sent < 5000 && Clock::now() < end;)
    {
        pollfd entry{flood, POLLOUT, 0};
        if (poll(&entry, 1, 200) <= 0)
            break; // the server has stopped reading this client
        if (send(flood, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
            static_cast<ssize_t>(request.size()))
            ++sent;
    }
    const size_t handled = server->Probe().RequestTypes().size();
    EXPECT_LT(handled, sent) << handled; // not every request was answered ahead of the reader

    const int other = Connect(server->TcpPort());
    ASSERT_GE(other, 0);
    fds.push_back(other);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(Exchange(other, 1, 1000)) << i;
    EXPECT_EQ(server->NumPeers(), 2u); // the flooding client is still connected: nobody waited for it

    EXPECT_TRUE(Eventually([&] { return server->NumPeers() == 1; }));
    EXPECT_TRUE(Exchange(other, 1, 1000));
}

// Fifty clients connecting at once all get their answers.
TEST_F(ServerLoad, BurstOfConnectsIsAccepted)
{
    Start();
    constexpr int kClients = 50;
    for (int i = 0; i < kClients; ++i)
    {
        const int fd = Connect(server->TcpPort());
        ASSERT_GE(fd, 0) << i;
        fds.push_back(fd);
    }
    for (int fd : fds)
        EXPECT_TRUE(Exchange(fd, 1, 2000));
    EXPECT_EQ(server->NumPeers(), static_cast<size_t>(kClients));
}

// A request left unfinished by one UDP source is forgotten after the idle time: the next request from
// the same address and port is read afresh, and the state of many sources does not stay.
TEST_F(ServerLoad, UdpSourceStateExpires)
{
    ProbeSimConfig config;
    config.udpSourceIdleMs = 100;
    Start(config);
    const sockaddr_in to = Loopback(server->UdpPort());
    auto datagram = [&](int fd, const uint8_t* bytes, size_t count)
    { return sendto(fd, bytes, count, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to); };
    const Bytes request = ReadRequest(1);
    for (int i = 0; i < 200; ++i)
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(fd, 0);
        fds.push_back(fd);
        ASSERT_EQ(datagram(fd, request.data(), 8), 8); // a header, then nothing
    }
    ASSERT_TRUE(Eventually([&] { return server->NumPeers() == 200; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));

    const int fd = fds.front();
    ASSERT_EQ(datagram(fd, request.data(), 8), 8);
    ASSERT_EQ(datagram(fd, request.data() + 8, 36), 36);
    uint8_t reply[8 + kReplyFixed + 4] = {};
    pollfd entry{fd, POLLIN, 0};
    ASSERT_EQ(poll(&entry, 1, 2000), 1);
    ASSERT_EQ(recv(fd, reply, 8, 0), 8);
    EXPECT_EQ(Get32(&reply[0]), kMaintReadReply);
    EXPECT_EQ(Get32(&reply[4]), kReplyFixed + 4);
    EXPECT_EQ(server->NumPeers(), 1u);
}

// With no file descriptor left the server pauses accepting instead of spinning on a listener that stays
// readable, and accepts the waiting connections once descriptors are free again.
TEST_F(ServerLoad, OpenFileLimitPausesAcceptingWithoutSpinning)
{
    Start();
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int probe = dup(0);
    ASSERT_GE(probe, 0);
    close(probe);
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(probe) + 24;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    // Every descriptor left goes to a client socket first, so that none is left for the server's accept.
    for (int fd = 0; fds.size() < 64 && (fd = socket(AF_INET, SOCK_STREAM, 0)) >= 0;)
        fds.push_back(fd);
    const sockaddr_in address = Loopback(server->TcpPort());
    for (int fd : fds)
        ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const bool full = Eventually([&] { return server->AcceptFailures() > 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const uint64_t failures = server->AcceptFailures();
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(full);
    EXPECT_LE(failures, 10u); // about one a pause; a spinning loop fails thousands of times
    EXPECT_TRUE(Eventually([&] { return server->NumPeers() == fds.size(); }));
    for (int fd : fds)
        EXPECT_TRUE(Exchange(fd, 1, 2000));
}
