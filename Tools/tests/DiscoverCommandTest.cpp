// The discovery command end to end: its own TCP link to a simulated probe on loopback serving a sample
// fabric, the walk through the target-access object, and the table it prints.
#include "DiscoverCommand.h"
#include "../../Client/Fabric/tests/FabricSample.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "ManualClock.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "SimProbeServer.h"
#include "StatusCodes.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{
// One row of the printed PE table.
struct Row
{
    uint32_t node;
    std::string id, hops, device, vendor, type;
    uint32_t ports;
};

// The rows between the table's heading and the connection list; count is the "PEs found" figure.
std::vector<Row> PERows(const std::string& out, int& count)
{
    std::istringstream in(out);
    std::vector<Row> rows;
    std::string line;
    count = -1;
    while (std::getline(in, line) && line.rfind("Connections:", 0) != 0)
    {
        if (std::sscanf(line.c_str(), "PEs found: %d", &count) == 1)
            continue;
        std::istringstream fields(line);
        Row r{};
        if (fields >> r.node >> r.id >> r.hops >> r.device >> r.vendor >> r.type >> r.ports)
            rows.push_back(r);
    }
    return rows;
}

// The "A:port -- B:port" lines of the connection list.
std::vector<std::string> ConnectionLines(const std::string& out)
{
    std::vector<std::string> lines;
    const size_t at = out.find("Connections:");
    std::istringstream in(at == std::string::npos ? "" : out.substr(at));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// A loopback port nothing listens on: bound, read back and closed again.
uint16_t ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}
} // namespace

class DiscoverCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-discover-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        setenv("TARNWICK_CONFIG_HOME", m_dir.c_str(), 1);
        ResetSettingsStore();
    }

    void TearDown() override
    {
        m_server.reset();
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        std::filesystem::remove_all(m_dir);
    }

    // Serves the fabric the text describes on a free loopback port.
    void Serve(const std::string& text)
    {
        auto fabric = std::make_shared<CSimFabric>();
        std::string error;
        ASSERT_TRUE(CFabricParser::Parse(text, *fabric, error)) << error;
        m_server = std::make_unique<CSimProbeServer>(ProbeSimConfig{});
        ASSERT_TRUE(m_server->Start(error)) << error;
        m_server->Probe().SetTarget(std::make_shared<CFabricMaintTarget>(fabric));
        m_port = m_server->TcpPort();
    }

    // Runs the command against the server (or the port given) and returns its exit status.
    int Run(std::vector<std::string> args)
    {
        args.insert(args.begin(),
                    {"tarnwick-discover", "--address", "127.0.0.1", "--port", std::to_string(m_port)});
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        char* text = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        const int status = RunDiscoverCommand(static_cast<int>(argv.size()), argv.data(), out);
        std::fclose(out);
        output.assign(text, size);
        std::free(text);
        return status;
    }

    CScriptedPrompt prompt;
    CManualClock clock; // the lock retries wait on it
    std::string output;
    uint16_t m_port = 0;

private:
    std::filesystem::path m_dir;
    std::unique_ptr<CSimProbeServer> m_server;
};

// Enumeration hands the endpoints IDs from 5 in the order the walk meets them; a discovery afterwards
// finds the endpoints by those IDs (they no longer answer to the probe's ID) and reads the same table.
TEST_F(DiscoverCommandTest, EnumeratesTheSampleThenDiscoversTheSameFabric)
{
    Serve(ReadSample("host-switch-endpoints.fab"));
    ASSERT_EQ(Run({"--enumerate"}), 0) << output;
    ASSERT_TRUE(prompt.Texts().empty()) << prompt.LastText();
    const std::string enumerated = output;
    int count = 0;
    const std::vector<Row> rows = PERows(output, count);
    EXPECT_EQ(count, 5);
    ASSERT_EQ(rows.size(), 5u) << output;
    // device: dest ID, hops, vendor, type, ports
    const std::map<std::string, std::vector<std::string>> expected = {
        {"80ABh", {"01h", "local", "0038h", "endpoint", "1"}},
        {"0374h", {"-", "0", "0038h", "switch", "18"}},
        {"0001h", {"05h", "1", "006Ah", "endpoint", "1"}},
        {"0400h", {"06h", "1", "000Dh", "endpoint", "1"}},
        {"0012h", {"07h", "1", "0002h", "endpoint", "1"}},
    };
    std::map<std::string, uint32_t> node;
    for (const Row& r : rows)
    {
        ASSERT_TRUE(expected.count(r.device)) << r.device;
        EXPECT_EQ((std::vector<std::string>{r.id, r.hops, r.vendor, r.type, std::to_string(r.ports)}),
                  expected.at(r.device))
            << r.device;
        node[r.device] = r.node;
    }
    EXPECT_EQ(rows.front().device, "80ABh");
    auto link = [&](const char* a, int pa, const char* b, int pb)
    {
        char text[64];
        std::snprintf(text, sizeof text, "  %4u:%-3d -- %4u:%-3d  up", node[a], pa, node[b], pb);
        return std::string(text);
    };
    EXPECT_EQ(ConnectionLines(output),
              (std::vector<std::string>{link("80ABh", 0, "0374h", 0), link("0374h", 1, "0001h", 0),
                                        link("0374h", 5, "0400h", 0), link("0374h", 9, "0012h", 0)}));
    EXPECT_NE(output.find("Connections: 4 (ports without a partner: 14)"), std::string::npos) << output;

    ASSERT_EQ(Run({"--scan", "5,6,7"}), 0) << output;
    EXPECT_EQ(output.substr(output.find('\n')), enumerated.substr(enumerated.find('\n')));
}

// In a ring the walk reaches the third switch the long way round; the table gives the hop count of the
// shortest path, the one a route through the switches would take.
TEST_F(DiscoverCommandTest, HopCountsFollowTheShortestPath)
{
    Serve(ReadSample("ring-of-three.fab"));
    ASSERT_EQ(Run({"--enumerate"}), 0) << output;
    int count = 0;
    std::map<std::string, std::string> hops;
    for (const Row& r : PERows(output, count))
        hops[r.device] = r.hops;
    EXPECT_EQ(hops, (std::map<std::string, std::string>{
                        {"80ABh", "local"}, {"035Bh", "0"}, {"0578h", "1"}, {"0375h", "1"}, {"0001h", "2"}}))
        << output;
}

// With the destination-ID size setting at 16 the walk uses 16-bit IDs and the probe ID FFFFh, so it
// reaches past the first switch; a discovery afterwards finds the endpoints by their 16-bit IDs.
TEST_F(DiscoverCommandTest, SixteenBitSettingWalksWithLongIDs)
{
    SetDefaultDestIDSize(16);
    Serve("pe host device=0x80AB vendor=0x0038 ports=1 host large\n"
          "pe A device=0x0374 vendor=0x0038 ports=8 switch large\n"
          "pe B device=0x0578 vendor=0x000D ports=4 switch large\n"
          "pe e1 device=0x0001 vendor=0x006A large\npe e2 device=0x0002 vendor=0x006A large\n"
          "link host:0 A:0\nlink A:3 B:0\nlink A:1 e1:0\nlink B:2 e2:0\n");
    ASSERT_EQ(Run({"--enumerate"}), 0) << output;
    ASSERT_TRUE(prompt.Texts().empty()) << prompt.LastText();
    int count = 0;
    std::map<std::string, std::string> ids;
    for (const Row& r : PERows(output, count))
        ids[r.device] = r.id;
    EXPECT_EQ(
        ids, (std::map<std::string, std::string>{
                 {"80ABh", "0001h"}, {"0374h", "-"}, {"0578h", "-"}, {"0001h", "0005h"}, {"0002h", "0006h"}}))
        << output;
    const std::string enumerated = output;
    ASSERT_EQ(Run({"--scan", "5,6"}), 0) << output;
    EXPECT_EQ(output.substr(output.find('\n')), enumerated.substr(enumerated.find('\n')));
}

struct FailureCase
{
    const char* name;
    std::string fabric; // empty: no server on the port
    std::vector<std::string> args;
    int exitStatus;
    const char* message; // in a message shown; null: none shown
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class DiscoverCommandFailure : public DiscoverCommandTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(DiscoverCommandFailure, ExitsWithTheReason)
{
    const FailureCase& c = GetParam();
    if (c.fabric.empty())
        m_port = ClosedPort();
    else
        Serve(c.fabric.find('\n') == std::string::npos ? ReadSample(c.fabric) : c.fabric);
    EXPECT_EQ(Run(c.args), c.exitStatus) << output;
    if (c.message)
    {
        std::string shown;
        for (const std::string& text : prompt.Texts())
            shown += text + "\n";
        EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    }
    else
    {
        EXPECT_TRUE(prompt.Texts().empty()) << prompt.LastText();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiscoverCommandFailure,
    ::testing::Values(
        FailureCase{"LockedByAnotherHost",
                    "locked-by-other-host.fab",
                    {"--enumerate"},
                    1,
                    "Unable to discover the fabric.\n\nAnother higher priority host was detected"},
        FailureCase{"HostWithoutAnID",
                    "pe host device=0x80AB vendor=0x0038 ports=1 host\n"
                    "pe ep device=0x0001 vendor=0x006A ports=1\nlink host:0 ep:0\n",
                    {},
                    1,
                    "no destination ID"},
        FailureCase{"NoServer", "", {"--enumerate"}, 1, "Unable to connect to the Tarnwick Server."},
        FailureCase{"BadPort", "", {"--port", "70000"}, 2, nullptr},
        FailureCase{"UnknownOption", "", {"--verbose"}, 2, nullptr},
        FailureCase{"ScanIdTooLarge", "", {"--scan", "5,100"}, 2, nullptr}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });
