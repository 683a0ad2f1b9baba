// Discovery with enumeration of generated fabrics through the target-access object and the simulated
// probe over TCP loopback, against raw single-word maintenance round trips on a plain socket to the same
// server. Both sides are repeated and interleaved, as the link benchmark does, so that both see the same
// load on a shared machine; the walk's time over its round trips times the raw round trip (medians)
// shows what the walk adds beyond its round trips (goal: at most 1.1). Fabrics: a tree of about 540 PEs
// with 8-bit IDs, and one of about 5000 PEs of CPS switches with 16-bit IDs. The round trips of a walk
// are counted first on the fabric in memory; every timed walk must take as many.
#include "BenchFabric.h"
#include "BenchProbe.h"
#include "Discovery.h"
#include "FabricParser.h"
#include "FrameworkPlatform.h"
#include "FrameworkState.h"
#include "FrameworkStatus.h"
#include "HalFamilies.h"
#include "ManualClock.h"
#include "NetworkContainer.h"
#include "PlatformCallbacks.h"
#include "RoutePool.h"
#include "SimProbeServer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kFirstID = 5;
constexpr int kRepetitions = 3;

struct FabricCase
{
    std::string name;
    std::string text;
    uint32_t ulFlags;
    uint32_t ulCapacity;
    uint64_t ullRoundTrips = 0; // of one walk, counted by the server
    uint32_t ulRecords = 0;
};

std::vector<FabricCase> Cases()
{
    return {
        {"Tree541_8bit",
         TreeFabricText(
             36, 16, 2, 6,
             {"device=0x0374 vendor=0x0038", "device=0x0568 vendor=0x000D", "device=0x035C vendor=0x0038"},
             ""),
         TWFM_DISC_ENUMERATE, 1000},
        // 18-port CPS switches with four child switches each: five levels deep.
        {"Cps4999_16bit", TreeFabricText(357, 18, 4, 13, {"device=0x035B vendor=0x0038"}, " large"),
         TWFM_DISC_ENUMERATE | TWFM_DISC_USE_LONG_DEST_IDS, 7000},
    };
}

CSimProbeServer* g_server = nullptr;
int g_raw = -1;

// The round trips of one enumeration, counted on a copy of the fabric in memory: one per maintenance
// request the framework makes, as each is one exchange with the probe.
struct CountingFabric
{
    CSimFabric fabric;
    uint64_t ullRequests = 0;

    static int32_t Read(void* ctx, uint8_t lp, uint32_t dest, uint8_t hop, uint32_t off, uint32_t* data,
                        uint32_t count, uint32_t size, uint32_t stride, uint32_t large, uint32_t)
    {
        auto& self = *static_cast<CountingFabric*>(ctx);
        ++self.ullRequests;
        return self.fabric.MaintRead(lp, dest, hop, off, data, count, size, stride, large != 0);
    }
    static int32_t Write(void* ctx, uint8_t lp, uint32_t dest, uint8_t hop, uint32_t off,
                         const uint32_t* data, uint32_t count, uint32_t size, uint32_t stride, uint32_t large,
                         uint32_t)
    {
        auto& self = *static_cast<CountingFabric*>(ctx);
        ++self.ullRequests;
        return self.fabric.MaintWrite(lp, dest, hop, off, data, count, size, stride, large != 0);
    }
};

int32_t CountRoundTrips(FabricCase& c)
{
    CountingFabric counting;
    std::string error;
    CFabricParser::Parse(c.text, counting.fabric, error);
    counting.fabric.SetTraceLimit(0);
    TWFM_ResetModuleState();
    TWFM_PlatformCallbacks callbacks{};
    callbacks.pContext = &counting;
    callbacks.pfnMaintRead = &CountingFabric::Read;
    callbacks.pfnMaintWrite = &CountingFabric::Write;
    callbacks.pfnToFrameworkStatus = &AppStatusToFrameworkStatus;
    TWFM_SetPlatform(&callbacks);
    RegisterDeviceFamilies(nullptr, nullptr);
    std::vector<RioPE> pes(c.ulCapacity);
    std::vector<RioConnection> conns(c.ulCapacity);
    RioNetwork net{0, 0, c.ulCapacity, c.ulCapacity, pes.data(), conns.data()};
    const int32_t status = Discover(c.ulFlags, 0, 0, nullptr, 0, 2, 1, kFirstID, 1, nullptr, &net);
    c.ullRoundTrips = counting.ullRequests;
    c.ulRecords = net.ulNumPEs;
    TWFM_FreePERoutes(pes.data(), net.ulNumPEs);
    TWFM_ResetModuleState();
    return status;
}

// A fresh copy of the fabric behind the server and a fresh framework, ready for one enumeration.
class CWalkSetup
{
public:
    explicit CWalkSetup(FabricCase& c)
        : m_case(c), m_fabric(*g_server, c.text, (c.ulFlags & TWFM_DISC_USE_LONG_DEST_IDS) != 0),
          m_pes(c.ulCapacity),
          m_conns(c.ulCapacity), m_net{0, 0, c.ulCapacity, c.ulCapacity, m_pes.data(), m_conns.data()}
    {
    }
    ~CWalkSetup() { TWFM_FreePERoutes(m_pes.data(), m_net.ulNumPEs); }
    CWalkSetup(const CWalkSetup&) = delete;
    CWalkSetup& operator=(const CWalkSetup&) = delete;

    // The walk's status; it must take the round trips the count found, for the ratio to hold.
    int32_t Run()
    {
        const uint64_t before = g_server->Probe().RequestCount();
        const int32_t status = Discover(m_case.ulFlags, 0, 0, nullptr, 0, 2, 1, kFirstID, 1, nullptr, &m_net);
        return status == 0 && g_server->Probe().RequestCount() - before != m_case.ullRoundTrips ? -1 : status;
    }

private:
    FabricCase& m_case;
    CBenchFabric m_fabric;
    std::vector<RioPE> m_pes;
    std::vector<RioConnection> m_conns;
    RioNetwork m_net;
};

// The walk alone is timed; building the fabric and the container is not.
void BM_Walk(benchmark::State& state, FabricCase* c)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto setup = std::make_unique<CWalkSetup>(*c);
        state.ResumeTiming();
        if (setup->Run() != 0)
            state.SkipWithError("discovery failed or took other round trips than counted");
        state.PauseTiming();
        setup.reset();
        state.ResumeTiming();
    }
    state.counters["runs/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["records"] = c->ulRecords;
    state.counters["round_trips_per_record"] = static_cast<double>(c->ullRoundTrips) / c->ulRecords;
}

bool ReceiveAll(int fd, uint8_t* buffer, size_t count)
{
    for (size_t got = 0; got < count;)
    {
        const ssize_t n = recv(fd, buffer + got, count - got, 0);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

void Put32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Plain single-word maintenance reads of the host in the pieces the client sends and reads them in
// (header, body; reply header, fixed part, data): the raw round trip the walks are measured against.
constexpr uint32_t kRawRoundTrips = 20000;

void BM_RawRoundTrips(benchmark::State& state)
{
    uint8_t header[8] = {}, body[36] = {};
    Put32(header, 3);
    Put32(header + 4, sizeof body);
    Put32(body + 4, 0xFFFFFFFF);
    Put32(body + 16, 0x60);
    Put32(body + 20, 1);
    Put32(body + 24, 4);
    Put32(body + 28, 4);
    uint8_t reply[8 + 48 + 4];
    for (auto _ : state)
        for (uint32_t i = 0; i < kRawRoundTrips; ++i)
        {
            send(g_raw, header, sizeof header, MSG_NOSIGNAL);
            send(g_raw, body, sizeof body, MSG_NOSIGNAL);
            if (!ReceiveAll(g_raw, reply, 8) || !ReceiveAll(g_raw, reply + 8, 48) ||
                !ReceiveAll(g_raw, reply + 56, 4))
            {
                state.SkipWithError("link lost");
                return;
            }
        }
    state.counters["runs/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRawRoundTrips,
                                                  benchmark::Counter::kIsRate);
}

// Keeps the median rate of each benchmark so that the ratios can be printed after the table.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const auto found = run.counters.find("runs/s");
            if (run.aggregate_name == "median" && found != run.counters.end())
                rates[run.run_name.function_name] = found->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

int ConnectRaw(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

int main(int argc, char** argv)
{
    CBenchProbe probe;
    std::string error;
    if (!probe.Start(error) || (g_raw = ConnectRaw(probe.Server().TcpPort())) < 0)
    {
        std::fprintf(stderr, "no simulated probe: %s\n", error.c_str());
        return 1;
    }
    g_server = &probe.Server();
    CManualClock clock; // the lock waits take no time
    std::vector<FabricCase> cases = Cases();
    for (FabricCase& c : cases)
    {
        if (const int32_t status = CountRoundTrips(c); status != 0)
        {
            std::fprintf(stderr, "discovery of %s failed with status %d\n", c.name.c_str(), status);
            return 1;
        }
        benchmark::RegisterBenchmark(("Walk/" + c.name).c_str(), BM_Walk, &c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kRepetitions)
            ->UseRealTime();
        std::printf("%s: %u records (PEs and the Null PEs of free ports), %llu round trips\n", c.name.c_str(),
                    c.ulRecords, static_cast<unsigned long long>(c.ullRoundTrips));
    }
    benchmark::RegisterBenchmark("Raw", BM_RawRoundTrips)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(2 * kRepetitions)
        ->UseRealTime();
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // walk time / (round trips x raw round-trip time), from the medians
    const double raw = reporter.rates["Raw"];
    for (const FabricCase& c : cases)
    {
        const double walk = reporter.rates["Walk/" + c.name];
        if (walk > 0 && raw > 0)
            std::printf(
                "%s: %u records, %.1f round trips per record; walk / (round trips x raw round trip): %.2f "
                "(goal 1.10)\n",
                c.name.c_str(), c.ulRecords, static_cast<double>(c.ullRoundTrips) / c.ulRecords,
                raw / (walk * static_cast<double>(c.ullRoundTrips)));
    }
    close(g_raw);
    return 0;
}
