// The first exchange of a connection against a peer that answers it wrongly on purpose: too slowly,
// without end, too long or too short. Each must end within a bound, and a reply whose length is not
// its record's closes the link with a message that says so.
#include "ProbeConnection.h"
#include "ProbeProtocol.h"
#include "ScriptedPrompt.h"
#include "ServerInfoRecord.h"
#include "SimHostileServer.h"
#include "StatusCodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
using Reply = CSimHostileServer::Reply;

constexpr uint32_t kLoopbackAddress = 0x7F000001;
constexpr int32_t kPieceTimeoutMs = 300;

struct Case
{
    const char* name;
    Reply reply;
    int32_t status;
    const char* message; // a part of the one message shown; empty when none is
};

std::string LengthText(const char* what)
{
    return std::string("Tarnwick Server sent a reply whose length does not match its layout (") + what +
           ").\nThe connection to the server has been closed.";
}

bool Eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 200 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return condition();
}

TEST(HostileFirstReply, EndsWithinItsBoundAndAWrongLengthClosesTheLink)
{
    const Case cases[] = {
        // Every byte comes well inside the wait for a piece, but the reply would take 5.8 s.
        {"trickled record", {.pieceBytes = 1, .pieceIntervalMs = 40}, TW_ERR_RECV_IDENT, ""},
        {"16 MiB announced, trickled",
         {.announced = 16u << 20, .sentBytes = 16u << 20, .pieceBytes = 16, .pieceIntervalMs = 50},
         TW_ERR_INCORRECT_RESPONSE,
         "type Ah, 16777216 bytes where 136 were expected"},
        {"length FFFFFFFFh",
         {.announced = 0xFFFFFFFF},
         TW_ERR_INCORRECT_RESPONSE,
         "type Ah, 4294967295 bytes where 136 were expected"},
        {"4 KiB too long",
         {.announced = 136 + 4096, .sentBytes = 136 + 4096},
         TW_ERR_INCORRECT_RESPONSE,
         "type Ah, 4232 bytes where 136 were expected"},
        {"too short",
         {.announced = 100, .sentBytes = 100},
         TW_ERR_INCORRECT_RESPONSE,
         "type Ah, 100 bytes where 136 were expected"},
        {"capability record too long",
         {.type = 0x22, .announced = 132, .body = std::vector<uint8_t>(132), .hostileRequest = 1},
         TW_ERR_INCORRECT_RESPONSE,
         "type 22h, 132 bytes where 128 were expected"},
    };
    for (const Case& c : cases)
    {
        CScriptedPrompt prompt;
        CSimHostileServer server(c.reply);
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error;
        CProbeConnection connection;
        connection.SetLinkSettings({.serverPort = server.Port()});
        ASSERT_TRUE(connection.Connect(CONN_TCP, kLoopbackAddress)) << c.name;
        CProbeProtocol protocol(connection);
        protocol.SetReplyTimeout(0, kPieceTimeoutMs * 1000);
        ServerInfoRecord info;
        uint32_t mask = 0;

        const auto start = Clock::now();
        EXPECT_EQ(protocol.GetServerInfo(info, mask), c.status) << c.name;
        // Each reply as a whole within one reply time-out (the capability case has two replies).
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3 * kPieceTimeoutMs)) << c.name;
        if (*c.message)
        {
            ASSERT_EQ(prompt.Texts().size(), 1u) << c.name;
            EXPECT_EQ(prompt.Texts()[0], LengthText(c.message)) << c.name;
            EXPECT_FALSE(connection.IsConnected()) << c.name;
            EXPECT_TRUE(Eventually([&] { return server.ClientHungUp(); })) << c.name;
        }
        else
            EXPECT_TRUE(prompt.Texts().empty()) << c.name;
    }
}
} // namespace
