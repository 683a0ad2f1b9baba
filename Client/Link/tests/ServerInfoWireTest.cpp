// The server-information exchange byte for byte, against a peer that shares no code with the client:
// the simulated probe encodes with the client's own codec, so a wrong offset or byte order in both
// would go unseen there.
#include "ProbeConnection.h"
#include "ProbeProtocol.h"
#include "ScriptedPrompt.h"
#include "ServerInfoRecord.h"
#include "StatusCodes.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kLoopbackAddress = 0x7F000001;

// A datagram socket on 127.0.0.1 that plays the server: it queues its answers before the client asks.
class CRawUdpServer
{
public:
    CRawUdpServer() : m_fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in local = Address(0);
        bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        socklen_t length = sizeof local;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length);
        m_port = ntohs(local.sin_port);
        const timeval bound{2, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    }
    ~CRawUdpServer() { close(m_fd); }
    CRawUdpServer(const CRawUdpServer&) = delete;
    CRawUdpServer& operator=(const CRawUdpServer&) = delete;

    uint16_t Port() const { return m_port; }

    bool SendTo(uint16_t port, const Bytes& datagram)
    {
        const sockaddr_in target = Address(port);
        return sendto(m_fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                      sizeof target) == static_cast<ssize_t>(datagram.size());
    }

    // The datagrams the client has sent, each whole; waits a bounded time for each.
    std::vector<Bytes> Received(size_t count)
    {
        std::vector<Bytes> datagrams;
        Bytes buffer(2048);
        for (size_t i = 0; i < count; ++i)
        {
            const ssize_t n = recv(m_fd, buffer.data(), buffer.size(), 0);
            if (n < 0)
                break;
            datagrams.emplace_back(buffer.begin(), buffer.begin() + n);
        }
        return datagrams;
    }

private:
    static sockaddr_in Address(uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(kLoopbackAddress);
        address.sin_port = htons(port);
        return address;
    }

    int m_fd;
    uint16_t m_port = 0;
};

// A record as a big-endian server writes it; reserved bytes are FFh, which the client must not read.
Bytes ServerRecord()
{
    Bytes record(ServerInfoRecord::kSize, 0xFF);
    const std::pair<size_t, Bytes> fields[] = {
        {0, {0x20, 0x07, 0x10, 0x21}},  // interface version
        {4, {0x05, 0x74}},              // device ID
        {6, {0x00, 0x0D}},              // vendor ID
        {8, {0x00, 0x12}},              // small destination ID
        {10, {0x34, 0x56}},             // large destination ID
        {12, {0x00, 0x00, 0x00, 0x01}}, // large ID present
        {20, {0x00, 0x00, 0x00, 0x03}}, // local ports
        {24, {0x02, 0x08}},             // server version 2.8
        {28, {0x00, 0x00, 0x00, 0x02}}, // driver version major
        {32, {0x00, 0x00, 0x00, 0x07}}, // driver version minor
        {36, {0x00, 0x01}},             // Linux
        {38, {0x00, 0x03}},             // TI TMS320C6457 DSP
    };
    for (const auto& [at, bytes] : fields)
        std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
    return record;
}

TEST(ServerInfoWire, RequestsAndRecordsLieOnTheWireAsTheProtocolSays)
{
    CScriptedPrompt prompt;
    CRawUdpServer server;
    ProbeLinkSettings settings;
    settings.serverPort = server.Port();
    settings.localUdpPort = 0;
    CProbeConnection connection;
    connection.SetLinkSettings(settings);
    ASSERT_TRUE(connection.Connect(CONN_UDP, kLoopbackAddress));

    Bytes caps(128, 0xFF);
    caps[0] = 0x00, caps[1] = 0x00, caps[2] = 0x02, caps[3] = 0xA5;
    for (const Bytes& datagram :
         {Bytes{0, 0, 0, 0x0A, 0, 0, 0, 0x88}, ServerRecord(), Bytes{0, 0, 0, 0x22, 0, 0, 0, 0x80}, caps})
        ASSERT_TRUE(server.SendTo(connection.GetLocalPort(), datagram));

    CProbeProtocol protocol(connection);
    protocol.SetReplyTimeout(2, 0);
    ServerInfoRecord info;
    uint32_t mask = 0;
    ASSERT_EQ(protocol.GetServerInfo(info, mask), 0);
    EXPECT_EQ(server.Received(2),
              (std::vector<Bytes>{{0, 0, 0, 0x09, 0, 0, 0, 0}, {0, 0, 0, 0x21, 0, 0, 0, 0}}));

    EXPECT_EQ(info.interfaceVersion, 0x20071021u);
    EXPECT_EQ(info.deviceId, 0x0574);
    EXPECT_EQ(info.vendorId, 0x000D);
    EXPECT_EQ(info.smallDestId, 0x12);
    EXPECT_EQ(info.largeDestId, 0x3456);
    EXPECT_EQ(info.largeDestIdPresent, 1u);
    EXPECT_EQ(info.numLocalPorts, 3u);
    EXPECT_EQ(info.serverMajor, 2);
    EXPECT_EQ(info.serverMinor, 8);
    // Taken unconverted, a big-endian 2 would read as 33554432 here.
    EXPECT_EQ(info.driverMajor, 2u);
    EXPECT_EQ(info.driverMinor, 7u);
    EXPECT_EQ(info.osType, 1);
    EXPECT_EQ(info.processorType, 3);
    EXPECT_EQ(mask, 0x2A5u);
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST(ServerInfoWire, TheLateBodyOfAWrongReplyIsNotReadAsTheNextOne)
{
    CScriptedPrompt prompt;
    CRawUdpServer server;
    ProbeLinkSettings settings;
    settings.serverPort = server.Port();
    settings.localUdpPort = 0;
    CProbeConnection connection;
    connection.SetLinkSettings(settings);
    ASSERT_TRUE(connection.Connect(CONN_UDP, kLoopbackAddress));
    const uint16_t client = connection.GetLocalPort();

    // A reply of the wrong type whose body is still on its way when the client gives up on it.
    ASSERT_TRUE(server.SendTo(client, {0, 0, 0, 0x55, 0, 0, 0, 0x88}));
    CProbeProtocol protocol(connection);
    protocol.SetReplyTimeout(0, 50000);
    ServerInfoRecord info;
    uint32_t mask = 0;
    EXPECT_EQ(protocol.GetServerInfo(info, mask), TW_ERR_INCORRECT_RESPONSE);
    ASSERT_TRUE(server.SendTo(client, Bytes(136, 0xEE)));

    // The next request is answered properly (by a server too old for the capability request).
    Bytes record = ServerRecord();
    record[2] = 0x09, record[3] = 0x01;
    std::thread peer(
        [&]
        {
            if (server.Received(2).size() == 2)
                server.SendTo(client, {0, 0, 0, 0x0A, 0, 0, 0, 0x88}) && server.SendTo(client, record);
        });
    protocol.SetReplyTimeout(2, 0);
    EXPECT_EQ(protocol.GetServerInfo(info, mask), 0);
    peer.join();
    EXPECT_EQ(info.interfaceVersion, 0x20070901u);
    EXPECT_TRUE(prompt.Texts().empty());
}
} // namespace
