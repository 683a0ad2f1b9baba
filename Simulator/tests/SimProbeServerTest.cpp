#include "SimProbeServer.h"
#include "ByteOrder.h"
#include "ProbeCodec.h"
#include "ProbeConnection.h"
#include "ProbeMessageType.h"
#include "ProbeProtocol.h"
#include "ScriptedPrompt.h"
#include "ServerInfoRecord.h"
#include "SimHostRegisters.h"
#include "StatusCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

struct Maint
{
    uint32_t destinationId = kHostDestinationId;
    uint8_t hop = 0;
    uint32_t offset = 0;
    uint32_t count = 1;
    uint32_t size = 4;
    uint32_t stride = 4;
};

Bytes Addressing(const Maint& m, size_t bodySize)
{
    Bytes body(bodySize);
    StoreBe32(&body[4], m.destinationId);
    body[8] = m.hop;
    return body;
}

// The simulated probe on free loopback ports, and a client that talks to it piece by piece as the
// command layer does.
class SimProbe : public ::testing::TestWithParam<int32_t>
{
protected:
    void Start(const ProbeSimConfig& config = {})
    {
        m_server = std::make_unique<CSimProbeServer>(config);
        std::string error;
        ASSERT_TRUE(m_server->Start(error)) << error;
        ASSERT_TRUE(m_server->ConnectClient(m_connection, GetParam()));
        m_protocol.SetReplyTimeout(1, 0);
    }

    bool Send(const Bytes& piece) { return m_protocol.SendPiece(piece.data(), piece.size()); }

    // Reads a reply as the client does: header, fixed part, then the data; returns the fixed part.
    Bytes ReadReply(uint32_t type, size_t fixedSize, Bytes& data)
    {
        FrameHeader header;
        Bytes fixed(fixedSize);
        EXPECT_EQ(m_protocol.ReadReplyHeader(type, header), CProbeProtocol::ReadResult::OK);
        EXPECT_EQ(header.bodyLength, fixedSize + data.size());
        EXPECT_EQ(m_protocol.ReadPiece(fixed.data(), fixed.size()), CProbeProtocol::ReadResult::OK);
        if (!data.empty())
        {
            EXPECT_EQ(m_protocol.ReadPiece(data.data(), data.size()), CProbeProtocol::ReadResult::OK);
        }
        return fixed;
    }

    int32_t ReadStatus(uint32_t type, size_t fixedSize, size_t statusAt, Bytes& data)
    {
        const Bytes fixed = ReadReply(type, fixedSize, data);
        return static_cast<int32_t>(LoadBe32(&fixed[statusAt]));
    }

    int32_t MaintRead(const Maint& m, std::vector<uint32_t>& values)
    {
        Bytes body = Addressing(m, kMaintReadRequestSize);
        for (const auto& [at, value] : {std::pair{16, m.offset}, {20, m.count}, {24, m.size}, {28, m.stride}})
            StoreBe32(&body[at], value);
        m_protocol.SendHeader(MSG_MAINT_READ, static_cast<uint32_t>(body.size()));
        Send(body);
        Bytes data(size_t{m.count} * m.size);
        const int32_t status = ReadStatus(MSG_MAINT_READ_REPLY, kMaintReadReplyHeaderSize, 44, data);
        values.clear();
        for (size_t at = 0; at < data.size(); at += m.size)
            values.push_back(LoadBe(&data[at], m.size));
        return status;
    }

    // Header and fixed part in one send, the data in a second.
    int32_t MaintWrite(const Maint& m, const std::vector<uint32_t>& values)
    {
        Bytes request = Addressing(m, kMaintWriteRequestFixedSize);
        for (const auto& [at, value] : {std::pair{12, m.offset}, {16, m.count}, {20, m.size}, {24, m.stride}})
            StoreBe32(&request[at], value);
        Bytes data(values.size() * m.size);
        for (size_t i = 0; i < values.size(); ++i)
            StoreBe(&data[i * m.size], m.size, values[i]);
        const auto header =
            FrameHeader{MSG_MAINT_WRITE, static_cast<uint32_t>(request.size() + data.size())}.Encode();
        request.insert(request.begin(), header.begin(), header.end());
        Send(request);
        Send(data);
        Bytes none;
        return ReadStatus(MSG_MAINT_WRITE_REPLY, kMaintWriteReplySize, 32, none);
    }

    CScriptedPrompt m_prompt;
    std::unique_ptr<CSimProbeServer> m_server;
    CProbeConnection m_connection;
    CProbeProtocol m_protocol{m_connection};
};

TEST_P(SimProbe, MaintenanceReadsAndWritesTheHostsRegisters)
{
    ProbeSimConfig config;
    config.info.deviceId = 0x0574;
    config.info.vendorId = 0x000D;
    Start(config);
    std::vector<uint32_t> values;
    EXPECT_EQ(MaintWrite({.offset = 0x100, .count = 2}, {0x11223344, 0x55667788}), 0);
    EXPECT_EQ(MaintWrite({.offset = 0x10B, .size = 1}, {0xAB}), 0);
    struct Case
    {
        Maint read;
        std::vector<uint32_t> values;
    };
    const std::vector<Case> cases = {
        {{.offset = 0x0}, {0x0574000D}}, // the Device Identity CAR names the host the server names
        {{.offset = 0x100, .count = 3}, {0x11223344, 0x55667788, 0x000000AB}},
        {{.offset = 0x101, .size = 1}, {0x22}},
        {{.offset = 0x106, .count = 2, .size = 2, .stride = 2}, {0x7788, 0x0000}},
        {{.offset = 0x104, .count = 3, .stride = 0}, {0x55667788, 0x55667788, 0x55667788}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MaintRead(c.read, values), 0) << std::hex << c.read.offset;
        EXPECT_EQ(values, c.values) << std::hex << c.read.offset;
    }
    EXPECT_EQ(m_server->Probe().HostRegisters().GetRegister(0x108), 0x000000ABu);
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_P(SimProbe, LongReadsArriveWholeAndOtherPEsTimeOut)
{
    Start();
    std::vector<uint32_t> values;
    // 3 KiB of data: more than one reply piece.
    EXPECT_EQ(MaintRead({.offset = 0x1000, .count = 0x300}, values), 0);
    EXPECT_EQ(values, std::vector<uint32_t>(0x300, 0));
    // Nothing is attached to the probe: the reply keeps its length and carries the failure.
    EXPECT_EQ(MaintRead({.destinationId = 0, .hop = 1, .count = 2}, values), TW_ERR_DRV_RIO);
    EXPECT_EQ(MaintWrite({.destinationId = 5, .count = 1}, {1}), TW_ERR_DRV_RIO);
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_P(SimProbe, RequestsArrivingInSmallPiecesAreFramed)
{
    Start();
    const auto header = FrameHeader{MSG_SERVER_INFO, 0}.Encode();
    for (size_t i = 0; i < header.size(); i += 3)
        m_protocol.SendPiece(header.data() + i, std::min<size_t>(3, header.size() - i));
    Bytes none;
    const Bytes record = ReadReply(MSG_SERVER_INFO_REPLY, ServerInfoRecord::kSize, none);
    EXPECT_EQ(ServerInfoRecord::Decode(record.data()).Encode(), ProbeSimConfig().info.Encode());
}

TEST_P(SimProbe, UnknownRequestsGoUnanswered)
{
    Start();
    m_protocol.SendHeader(0x7F, 0);
    m_protocol.SetReplyTimeout(0, 100000);
    FrameHeader header;
    EXPECT_EQ(m_protocol.ReadReplyHeader(0x80, header), CProbeProtocol::ReadResult::TIMED_OUT);
    EXPECT_EQ(m_server->Probe().RequestTypes(), std::vector<uint32_t>{0x7F});
}

INSTANTIATE_TEST_SUITE_P(Links, SimProbe, ::testing::Values(CONN_TCP, CONN_UDP),
                         [](const auto& info) { return info.param == CONN_TCP ? "Tcp" : "Udp"; });

TEST(SimProbeServer, DisconnectNoticeClosesTheClientsLink)
{
    CScriptedPrompt prompt;
    CSimProbeServer server({});
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    CProbeConnection connection;
    ASSERT_TRUE(server.ConnectClient(connection, CONN_TCP));
    CProbeProtocol protocol(connection);
    ASSERT_TRUE(protocol.SendHeader(MSG_DISCONNECT, 0));
    uint8_t buffer[8];
    uint32_t count = sizeof buffer;
    EXPECT_FALSE(connection.Receive(buffer, count, 1, 0));
    EXPECT_EQ(
        prompt.Texts(),
        std::vector<std::string>{"Tarnwick Server has dropped the connection.\nError is 0, 'Unknown Error'"});
}

TEST(SimProbeServer, RefusingProbeRefusesTcpAndIgnoresUdp)
{
    CScriptedPrompt prompt;
    ProbeSimConfig config;
    config.refuseConnections = true;
    CSimProbeServer server(config);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    CProbeConnection tcp, udp;
    EXPECT_FALSE(server.ConnectClient(tcp, CONN_TCP));
    EXPECT_EQ(prompt.Texts().size(), 1u);
    EXPECT_EQ(prompt.LastText().rfind("Unable to connect to the Tarnwick Server.\n\nThe server is either", 0),
              0u);

    ASSERT_TRUE(server.ConnectClient(udp, CONN_UDP));
    CProbeProtocol protocol(udp);
    protocol.SetReplyTimeout(0, 100000);
    ServerInfoRecord info;
    uint32_t mask = 0;
    EXPECT_EQ(protocol.GetServerInfo(info, mask), TW_ERR_RECV_IDENT);
    EXPECT_TRUE(udp.LastReceiveTimedOut());
}
// A peer cannot make the server hold more than the longest request for it: a header announcing a
// longer body ends its link, one within the bound is waited for.
TEST(SimProbeServer, ARequestLongerThanAnyThereIsClosesThePeersLink)
{
    CScriptedPrompt prompt;
    CSimProbeServer server({});
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    struct Case
    {
        uint32_t bodyLength;
        bool closed;
    };
    for (const Case c : {Case{PROBE_MAX_REQUEST_BODY + 1, true}, Case{0xFFFFFFFF, true},
                         Case{PROBE_MAX_REQUEST_BODY, false}})
    {
        CProbeConnection connection;
        ASSERT_TRUE(server.ConnectClient(connection, CONN_TCP));
        CProbeProtocol protocol(connection);
        ASSERT_TRUE(protocol.SendHeader(MSG_MEMORY_WRITE, c.bodyLength));
        prompt.Clear();
        uint8_t buffer[8];
        uint32_t count = sizeof buffer;
        EXPECT_FALSE(connection.Receive(buffer, count, 0, 300000)) << c.bodyLength;
        EXPECT_EQ(connection.LastReceiveTimedOut(), !c.closed) << c.bodyLength;
        connection.Disconnect();
    }
}
} // namespace
