#include "FrameHeader.h"
#include "LoopbackSocket.h"
#include "ProbeCodec.h"
#include "ProbeConnection.h"
#include "ProbeMessageType.h"
#include "ProbeProtocol.h"
#include "ScriptedPrompt.h"
#include "ServerCaps.h"
#include "ServerInfoRecord.h"
#include "SimHostileServer.h"
#include "SimProbeServer.h"
#include "StatusCodes.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char kRefused[] =
    "Unable to connect to the Tarnwick Server.\n\nThe server is either not currently running, "
    "or it is busy with another\nTarnwick Client connection.";
const char kDropped[] = "Tarnwick Server has dropped the connection.\nError is 0, 'Unknown Error'";
const char kBindFailed[] = "Unable to configure system to receive broadcasts from Tarnwick Servers.\n"
                           "Error is 98, 'Address already in use.'";

// A simulated probe on a free loopback port and a connection object pointed at it.
class LoopbackProbe : public ::testing::Test
{
protected:
    void StartProbe(const ProbeSimConfig& config = {})
    {
        m_server = std::make_unique<CSimProbeServer>(config);
        std::string error;
        ASSERT_TRUE(m_server->Start(error)) << error;
    }

    bool Connect(int32_t kind) { return m_server->ConnectClient(m_connection, kind); }

    CScriptedPrompt m_prompt;
    std::unique_ptr<CSimProbeServer> m_server;
    CProbeConnection m_connection;
};

TEST_F(LoopbackProbe, ServerInformationOverTcpAndUdp)
{
    ProbeSimConfig config;
    config.info.deviceId = 0x0574;
    config.info.vendorId = 0x000D;
    config.info.largeDestId = 0x1234;
    config.info.largeDestIdPresent = 1;
    config.info.numLocalPorts = 3;
    config.info.driverMajor = 2;
    config.info.osType = 1;
    config.info.processorType = 1;
    config.capabilityMask = 0x1F3;
    StartProbe(config);
    for (const int32_t kind : {CONN_TCP, CONN_UDP})
    {
        ASSERT_TRUE(Connect(kind)) << kind;
        ServerInfoRecord info;
        uint32_t mask = 0;
        EXPECT_EQ(CProbeProtocol(m_connection).GetServerInfo(info, mask), 0) << kind;
        EXPECT_EQ(info.Encode(), config.info.Encode()) << kind;
        EXPECT_EQ(mask, 0x1F3u) << kind;
        EXPECT_TRUE(m_connection.Shutdown() && m_connection.Disconnect());
    }
    EXPECT_EQ(m_server->Probe().RequestTypes(), (std::vector<uint32_t>{9, 0x21, 9, 0x21}));
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(LoopbackProbe, CapabilitiesAreAskedOnlyOfNewerServers)
{
    struct Case
    {
        uint32_t interfaceVersion;
        bool answer;
        uint32_t mask;
        std::vector<uint32_t> requests;
    };
    const Case cases[] = {
        {0x2007090F, true, 0, {9}},
        {0x20070910, true, 0x7FF, {9, 0x21}},
        {0x20070910, false, 0, {9, 0x21}}, // a server that stays silent has no capabilities
    };
    for (const Case& c : cases)
    {
        ProbeSimConfig config;
        config.info.interfaceVersion = c.interfaceVersion;
        config.capabilityMask = 0x7FF;
        config.answerCapabilities = c.answer;
        StartProbe(config);
        ASSERT_TRUE(Connect(CONN_TCP));
        CProbeProtocol protocol(m_connection);
        protocol.SetReplyTimeout(0, 100000);
        ServerInfoRecord info;
        uint32_t mask = 1;
        EXPECT_EQ(protocol.GetServerInfo(info, mask), 0) << std::hex << c.interfaceVersion;
        EXPECT_EQ(mask, c.mask) << std::hex << c.interfaceVersion;
        EXPECT_EQ(m_server->Probe().RequestTypes(), c.requests) << std::hex << c.interfaceVersion;
        m_connection.Disconnect();
    }
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST(ServerCaps, FlagsCountOnlyWhereTheInterfaceDefinesThem)
{
    struct Case
    {
        uint32_t interfaceVersion;
        uint32_t flags;
    };
    const Case cases[] = {{0x2007090F, 0}, {0x20070910, 0x4FF}, {0x20071020, 0x4FF}, {0x20071021, 0x7FF}};
    CServerCaps caps;
    for (const Case& c : cases)
    {
        caps.Decode(0xFFFFFFFF, c.interfaceVersion);
        EXPECT_EQ(caps.Flags(), c.flags) << std::hex << c.interfaceVersion;
    }
}

TEST_F(LoopbackProbe, RefusedConnectionShowsTheRefusedText)
{
    CLoopbackSocket closed(SOCK_STREAM);
    ProbeLinkSettings settings;
    settings.serverPort = closed.Port();
    closed.Close();
    m_connection.SetLinkSettings(settings);
    EXPECT_FALSE(m_connection.Connect(CONN_TCP, kLoopback));
    EXPECT_FALSE(m_connection.IsConnected());
    EXPECT_EQ(m_prompt.Texts(), std::vector<std::string>{kRefused});
    EXPECT_EQ(m_prompt.WaitCursorShown(), 1);
    EXPECT_EQ(m_prompt.WaitCursorDepth(), 0);
}

TEST_F(LoopbackProbe, OtherOpenFailuresShowTheErrorText)
{
    CLoopbackSocket busy(SOCK_DGRAM, "0.0.0.0");
    ProbeLinkSettings settings;
    settings.localUdpPort = settings.searchReplyPort = busy.Port();
    struct Case
    {
        int32_t kind;
        uint32_t server;
        std::string text;
    };
    const Case cases[] = {
        // The loopback network's broadcast address: the kernel refuses a TCP connect to it locally.
        {CONN_TCP, 0x7FFFFFFF,
         "Unable to connect to the Tarnwick Server.\nError is 101, 'Network is unreachable.'"},
        {CONN_UDP, kLoopback, kBindFailed},
        {CONN_BROADCAST_RECEIVER, kLoopback, kBindFailed},
    };
    for (const Case& c : cases)
    {
        CProbeConnection connection;
        connection.SetLinkSettings(settings);
        m_prompt.Clear();
        EXPECT_FALSE(connection.Connect(c.kind, c.server)) << c.kind;
        EXPECT_FALSE(connection.IsConnected()) << c.kind;
        EXPECT_EQ(m_prompt.Texts(), std::vector<std::string>{c.text}) << c.kind;
    }
}

// Sends headers until the reset of the closed peer makes a send fail; a SIGPIPE would end the test.
bool SendFailsWithin(CProbeConnection& connection, int tries)
{
    const uint8_t header[8] = {0, 0, 0, 9, 0, 0, 0, 0};
    for (int i = 0; i < tries; ++i)
    {
        if (!connection.Send(header, sizeof header))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(LoopbackProbe, PeerClosingMidReplyFailsWithTheDroppedText)
{
    for (const int32_t dropAfter : {0, 1}) // cut in the information reply, then in the capability reply
    {
        ProbeSimConfig config;
        config.dropAfterRequests = dropAfter;
        StartProbe(config);
        ASSERT_TRUE(Connect(CONN_TCP));
        m_prompt.Clear();
        ServerInfoRecord info;
        uint32_t mask = 0;
        EXPECT_EQ(CProbeProtocol(m_connection).GetServerInfo(info, mask), TW_ERR_RECV_IDENT) << dropAfter;
        EXPECT_EQ(m_prompt.Texts(), std::vector<std::string>{kDropped}) << dropAfter;
        EXPECT_TRUE(SendFailsWithin(m_connection, 50)) << dropAfter;
        m_connection.Shutdown();
        EXPECT_TRUE(m_connection.Disconnect());
        EXPECT_FALSE(m_connection.IsConnected());
    }
}

TEST_F(LoopbackProbe, LateReplyIsASilentTimeOutAndIsNotTakenForTheNextAnswer)
{
    ProbeSimConfig config;
    config.replyDelayMs = 150;
    StartProbe(config);
    for (const int32_t kind : {CONN_TCP, CONN_UDP})
    {
        ASSERT_TRUE(Connect(kind));
        CProbeProtocol protocol(m_connection);
        protocol.SetReplyTimeout(0, 20000);
        ServerInfoRecord info;
        uint32_t mask = 0;
        EXPECT_EQ(protocol.GetServerInfo(info, mask), TW_ERR_RECV_IDENT) << kind;
        EXPECT_TRUE(m_connection.LastReceiveTimedOut()) << kind;
        // The late information reply is in by now; the next exchange must not read it as its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        protocol.SetReplyTimeout(2, 0);
        EXPECT_EQ(protocol.GetServerInfo(info, mask), 0) << kind;
        EXPECT_EQ(mask, config.capabilityMask) << kind;
        m_connection.Disconnect();
    }
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(LoopbackProbe, ConnectWhileConnectedKeepsTheLink)
{
    StartProbe();
    ASSERT_TRUE(Connect(CONN_TCP));
    EXPECT_FALSE(Connect(CONN_TCP));
    EXPECT_FALSE(Connect(CONN_UDP));
    EXPECT_EQ(m_connection.GetKind(), CONN_TCP);
    ServerInfoRecord info;
    uint32_t mask = 0;
    EXPECT_EQ(CProbeProtocol(m_connection).GetServerInfo(info, mask), 0);
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(LoopbackProbe, ReceivingNothingSucceedsAtOnceAndAClosedLinkMovesNothing)
{
    StartProbe();
    ASSERT_TRUE(Connect(CONN_TCP));
    uint8_t buffer[8];
    uint32_t count = 0;
    EXPECT_TRUE(m_connection.Receive(buffer, count, 5, 0));
    EXPECT_TRUE(m_connection.Shutdown());
    EXPECT_TRUE(m_connection.Disconnect());
    count = sizeof buffer;
    EXPECT_FALSE(m_connection.Send(buffer, sizeof buffer));
    EXPECT_FALSE(m_connection.Receive(buffer, count, 0, 0));
    EXPECT_TRUE(Connect(CONN_TCP)); // and the object can be used again
    EXPECT_TRUE(m_prompt.Texts().empty());
}

// A UDP peer of the client that is not the simulated probe: it sends what a test tells it to.
class UdpPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProbeLinkSettings settings;
        settings.serverPort = m_server.Port();
        settings.localUdpPort = 0;
        m_connection.SetLinkSettings(settings);
        ASSERT_TRUE(m_connection.Connect(CONN_UDP, kLoopback));
    }

    CScriptedPrompt m_prompt;
    CLoopbackSocket m_server{SOCK_DGRAM};
    CProbeConnection m_connection;
};

TEST_F(UdpPeer, DatagramLongerThanAskedIsAReceiveFailure)
{
    ASSERT_TRUE(m_server.SendTo(m_connection.GetLocalPort(), std::string(56, 'x')));
    uint8_t buffer[8];
    uint32_t count = sizeof buffer;
    EXPECT_FALSE(m_connection.Receive(buffer, count, 1, 0));
    EXPECT_FALSE(m_connection.LastReceiveTimedOut());
    EXPECT_EQ(m_prompt.Texts(),
              std::vector<std::string>{
                  "Unable to get data from Tarnwick Server.\nError is 90, 'Message too long.'"});
}

TEST_F(UdpPeer, DatagramsFromAnyOtherAddressAreIgnored)
{
    CLoopbackSocket stranger(SOCK_DGRAM, "127.0.0.2");
    ASSERT_TRUE(stranger.SendTo(m_connection.GetLocalPort(), "forged!!"));
    uint8_t buffer[8];
    uint32_t count = sizeof buffer;
    EXPECT_FALSE(m_connection.Receive(buffer, count, 0, 100000));
    EXPECT_TRUE(m_connection.LastReceiveTimedOut());

    ASSERT_TRUE(stranger.SendTo(m_connection.GetLocalPort(), "forged!!"));
    ASSERT_TRUE(m_server.SendTo(m_connection.GetLocalPort(), "genuine!"));
    count = sizeof buffer;
    ASSERT_TRUE(m_connection.Receive(buffer, count, 1, 0));
    EXPECT_EQ(std::string(buffer, buffer + count), "genuine!");
    EXPECT_TRUE(m_prompt.Texts().empty());
}

// Init forgets the link; the socket it held is closed, so the server (which serves one TCP client
// at a time) sees the client go instead of staying busy with a connection nobody holds.
TEST(ProbeConnection, InitClosesTheSocketItForgets)
{
    CScriptedPrompt prompt;
    CLoopbackSocket server(SOCK_STREAM);
    ASSERT_EQ(listen(server.Descriptor(), 1), 0);
    CProbeConnection connection;
    ProbeLinkSettings settings;
    settings.serverPort = server.Port();
    connection.SetLinkSettings(settings);
    ASSERT_TRUE(connection.Connect(CONN_TCP, kLoopback));
    const int peer = accept(server.Descriptor(), nullptr, nullptr);
    ASSERT_GE(peer, 0);
    connection.Init();
    EXPECT_FALSE(connection.IsConnected());
    pollfd ready{peer, POLLIN, 0};
    EXPECT_EQ(poll(&ready, 1, 2000), 1);
    char byte = 0;
    EXPECT_EQ(recv(peer, &byte, 1, MSG_DONTWAIT), 0);
    close(peer);
}

TEST(ProbeConnection, RecordingTargetIsConnectedButMovesNoBytes)
{
    CScriptedPrompt prompt;
    CProbeConnection connection;
    connection.SetKind(CONN_RECORDING);
    EXPECT_TRUE(connection.IsConnected());
    const uint8_t byte = 0;
    EXPECT_FALSE(connection.Send(&byte, 1));
    EXPECT_FALSE(connection.Connect(CONN_TCP, kLoopback));
    connection.SetKind(CONN_TCP);
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_FALSE(connection.Connect(9, kLoopback));
    EXPECT_TRUE(prompt.Texts().empty());
}

// The wait for a piece of a reply belongs to each piece and to each call: a zero wait returns at once,
// a shorter wait after a longer one is the shorter, and a reply that trickles in pieces takes longer
// than one wait as long as no piece is late.
TEST(ProbeConnection, EachPieceWaitsForItsOwnTime)
{
    using Clock = std::chrono::steady_clock;
    CScriptedPrompt prompt;
    // The first request is answered at once, the second in 16-byte pieces 60 ms apart (480 ms).
    CSimHostileServer server({.pieceBytes = 16, .pieceIntervalMs = 60, .hostileRequest = 1});
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    CProbeConnection connection;
    connection.SetLinkSettings({.serverPort = server.Port()});
    ASSERT_TRUE(connection.Connect(CONN_TCP, kLoopback));
    const uint8_t request[8] = {0, 0, 0, 9, 0, 0, 0, 0};
    uint8_t reply[8 + ServerInfoRecord::kSize];
    const auto receive = [&](uint32_t count, int32_t waitMs, Clock::duration& took)
    {
        const auto start = Clock::now();
        const bool ok = connection.Receive(reply, count, waitMs / 1000, waitMs % 1000 * 1000);
        took = Clock::now() - start;
        return ok ? count : 0u;
    };
    Clock::duration took;

    EXPECT_EQ(receive(8, 0, took), 0u);
    EXPECT_TRUE(connection.LastReceiveTimedOut());
    EXPECT_LT(took, std::chrono::milliseconds(500));

    ASSERT_TRUE(connection.Send(request, sizeof request));
    EXPECT_EQ(receive(sizeof reply, 3000, took), sizeof reply);
    EXPECT_EQ(receive(8, 100, took), 0u);
    EXPECT_TRUE(connection.LastReceiveTimedOut());
    EXPECT_LT(took, std::chrono::milliseconds(1500));

    ASSERT_TRUE(connection.Send(request, sizeof request));
    EXPECT_EQ(receive(sizeof reply, 300, took), sizeof reply);
    EXPECT_GT(took, std::chrono::milliseconds(300));
    EXPECT_TRUE(prompt.Texts().empty());
}
} // namespace

namespace
{
TEST_F(LoopbackProbe, ALargeSendGoesOutWhole)
{
    StartProbe();
    ASSERT_TRUE(Connect(CONN_TCP));
    // The longest request there is, more than a socket takes at once: the rest must follow as the
    // server reads.
    const std::vector<uint8_t> frame = MakeFrame(0x7F, std::vector<uint8_t>(PROBE_MAX_REQUEST_BODY, 0x5A));
    EXPECT_TRUE(m_connection.Send(frame.data(), static_cast<uint32_t>(frame.size())));
    for (int i = 0; i < 200 && m_server->Probe().RequestTypes().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(m_server->Probe().RequestTypes(), std::vector<uint32_t>{0x7F});
}

TEST(ProbeSearchLinks, BroadcastReachesTheReceiverWithItsSender)
{
    CScriptedPrompt prompt;
    CProbeConnection receiver, sender;
    ProbeLinkSettings settings;
    settings.searchReplyPort = 0;
    receiver.SetLinkSettings(settings);
    ASSERT_TRUE(receiver.Connect(CONN_BROADCAST_RECEIVER, 0));
    // Loopback instead of the broadcast address: nothing leaves the machine.
    settings.broadcastAddress = kLoopback;
    settings.searchPort = receiver.GetLocalPort();
    sender.SetLinkSettings(settings);
    ASSERT_TRUE(sender.Connect(CONN_BROADCAST_SENDER, 0));

    uint8_t buffer[16];
    uint32_t count = sizeof buffer;
    uint32_t from = 1;
    EXPECT_FALSE(receiver.ReceiveFrom(buffer, count, 0, 50000, from));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(from, 0u);

    const uint8_t request[8] = {0, 0, 0, 9, 0, 0, 0, 0};
    ASSERT_TRUE(sender.SendBroadcast(request, sizeof request));
    count = sizeof buffer;
    ASSERT_TRUE(receiver.ReceiveFrom(buffer, count, 1, 0, from));
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + count), std::vector<uint8_t>(request, request + 8));
    EXPECT_EQ(from, kLoopback);
    EXPECT_TRUE(sender.Shutdown() && sender.Disconnect() && receiver.Shutdown() && receiver.Disconnect());
    EXPECT_TRUE(prompt.Texts().empty());
}
} // namespace
