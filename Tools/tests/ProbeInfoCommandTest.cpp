// tarnwick-probe-info against hostile servers: whatever the first reply does, the program ends within
// its bound and prints no record it did not get.
#include "ProbeInfoCommand.h"
#include "ScriptedPrompt.h"
#include "SimHostileServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using Reply = CSimHostileServer::Reply;

// The command's output and error text, and its exit status.
struct CommandRun
{
    int status = -1;
    std::string out, err;
};

std::string Contents(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

CommandRun RunAgainst(uint16_t port)
{
    std::string portText = std::to_string(port);
    std::vector<char*> argv = {const_cast<char*>("tarnwick-probe-info"), const_cast<char*>("--port"),
                               portText.data()};
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CommandRun run;
    run.status = RunProbeInfoCommand(static_cast<int>(argv.size()), argv.data(), out, err, 300);
    run.out = Contents(out);
    run.err = Contents(err);
    return run;
}

TEST(ProbeInfoCommand, HostileFirstRepliesEndItWithAFailure)
{
    struct Case
    {
        const char* name;
        Reply reply;
        const char* status;  // the status text it prints
        const char* message; // a part of what the link reports through the prompt, or empty
    };
    const Case cases[] = {
        {"trickled record", {.pieceBytes = 1, .pieceIntervalMs = 40}, "Error receiving identification", ""},
        {"16 MiB of zeros",
         {.announced = 16u << 20,
          .body = std::vector<uint8_t>(136),
          .sentBytes = 16u << 20,
          .pieceBytes = 16,
          .pieceIntervalMs = 50},
         "Incorrect response",
         "16777216 bytes where 136 were expected"},
        {"length FFFFFFFFh", {.announced = 0xFFFFFFFF}, "Incorrect response", "4294967295 bytes"},
    };
    for (const Case& c : cases)
    {
        CScriptedPrompt prompt;
        CSimHostileServer server(c.reply);
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error;
        const auto start = std::chrono::steady_clock::now();
        const CommandRun run = RunAgainst(server.Port());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.name;
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.out, "") << c.name; // no "Driver version 0.0"
        EXPECT_NE(run.err.find("Unable to get the server information."), std::string::npos) << c.name;
        EXPECT_NE(run.err.find(c.status), std::string::npos) << c.name << ": " << run.err;
        if (*c.message)
        {
            ASSERT_EQ(prompt.Texts().size(), 1u) << c.name;
            EXPECT_NE(prompt.Texts()[0].find(c.message), std::string::npos) << c.name;
        }
    }
}

TEST(ProbeInfoCommand, AGoodServerIsPrinted)
{
    CScriptedPrompt prompt;
    CSimHostileServer server(Reply{.hostileRequest = 5}); // answers good records only
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    const CommandRun run = RunAgainst(server.Port());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Host device ID     0574h"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Server version     2.8"), std::string::npos) << run.out;
}
} // namespace
