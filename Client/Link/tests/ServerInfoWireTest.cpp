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

// A UDP link from the client to the raw server.
class ServerInfoWire : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_connection.SetLinkSettings({.serverPort = m_server.Port(), .localUdpPort = 0});
        ASSERT_TRUE(m_connection.Connect(CONN_UDP, kLoopbackAddress));
        m_client = m_connection.GetLocalPort();
    }

    CScriptedPrompt m_prompt;
    CRawUdpServer m_server;
    CProbeConnection m_connection;
    CProbeProtocol m_protocol{m_connection};
    uint16_t m_client = 0;
    ServerInfoRecord m_info;
    uint32_t m_mask = 0;
};

TEST_F(ServerInfoWire, RequestsAndRecordsLieOnTheWireAsTheProtocolSays)
{
    Bytes caps(128, 0xFF);
    caps[0] = 0x00, caps[1] = 0x00, caps[2] = 0x02, caps[3] = 0xA5;
    for (const Bytes& datagram :
         {Bytes{0, 0, 0, 0x0A, 0, 0, 0, 0x88}, ServerRecord(), Bytes{0, 0, 0, 0x22, 0, 0, 0, 0x80}, caps})
        ASSERT_TRUE(m_server.SendTo(m_client, datagram));

    m_protocol.SetReplyTimeout(2, 0);
    ASSERT_EQ(m_protocol.GetServerInfo(m_info, m_mask), 0);
    EXPECT_EQ(m_server.Received(2),
              (std::vector<Bytes>{{0, 0, 0, 0x09, 0, 0, 0, 0}, {0, 0, 0, 0x21, 0, 0, 0, 0}}));

    EXPECT_EQ(m_info.interfaceVersion, 0x20071021u);
    EXPECT_EQ(m_info.deviceId, 0x0574);
    EXPECT_EQ(m_info.vendorId, 0x000D);
    EXPECT_EQ(m_info.smallDestId, 0x12);
    EXPECT_EQ(m_info.largeDestId, 0x3456);
    EXPECT_EQ(m_info.largeDestIdPresent, 1u);
    EXPECT_EQ(m_info.numLocalPorts, 3u);
    EXPECT_EQ(m_info.serverMajor, 2);
    EXPECT_EQ(m_info.serverMinor, 8);
    // Taken unconverted, a big-endian 2 would read as 33554432 here.
    EXPECT_EQ(m_info.driverMajor, 2u);
    EXPECT_EQ(m_info.driverMinor, 7u);
    EXPECT_EQ(m_info.osType, 1);
    EXPECT_EQ(m_info.processorType, 3);
    EXPECT_EQ(m_mask, 0x2A5u);
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(ServerInfoWire, TheLateBodyOfAWrongReplyIsNotReadAsTheNextOne)
{
    // A reply of the wrong type whose body is still on its way when the client gives up on it.
    ASSERT_TRUE(m_server.SendTo(m_client, {0, 0, 0, 0x55, 0, 0, 0, 0x88}));
    m_protocol.SetReplyTimeout(0, 50000);
    EXPECT_EQ(m_protocol.GetServerInfo(m_info, m_mask), TW_ERR_INCORRECT_RESPONSE);
    ASSERT_TRUE(m_server.SendTo(m_client, Bytes(136, 0xEE)));

    // The next request is answered properly (by a server too old for the capability request).
    Bytes record = ServerRecord();
    record[2] = 0x09, record[3] = 0x01;
    std::thread peer(
        [&]
        {
            if (m_server.Received(2).size() == 2)
                m_server.SendTo(m_client, {0, 0, 0, 0x0A, 0, 0, 0, 0x88}) &&
                    m_server.SendTo(m_client, record);
        });
    m_protocol.SetReplyTimeout(2, 0);
    EXPECT_EQ(m_protocol.GetServerInfo(m_info, m_mask), 0);
    peer.join();
    EXPECT_EQ(m_info.interfaceVersion, 0x20070901u);
    EXPECT_TRUE(m_prompt.Texts().empty());
}
} // namespace
