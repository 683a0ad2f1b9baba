// Discovery with enumeration of generated fabrics through the target-access object and the simulated
// probe over TCP loopback, against raw single-word maintenance round trips on a plain socket to the same
// server. Each walk is paired with as many raw round trips, so that both see the same load on a shared
// machine; the median of the pairs' ratios, the walk's time over its round trips times the raw round
// trip, shows what the walk adds beyond its round trips (goal: at most 1.1), and the client's processor
// time per round trip on each side shows the program's own work apart from the machine's load. Fabrics: a
// tree of about 540 PEs with 8-bit IDs, and one of about 5000 PEs of CPS switches with 16-bit IDs. The round
// trips of a walk are counted first on the fabric in memory; every timed walk must take as many.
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
#include "PairedTimes.h"
#include "PlatformCallbacks.h"
#include "RawMaintReader.h"
#include "RoutePool.h"
#include "SimProbeServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kFirstID = 5;

struct FabricCase
{
    std::string name;
    std::string text;
    uint32_t ulFlags;
    uint32_t ulCapacity;
    uint64_t ullPairs;          // walks timed, each against its raw round trips
    uint64_t ullRoundTrips = 0; // of one walk, counted by the server
    uint32_t ulRecords = 0;
    CPairedTimes times = {}; // walks against as many raw round trips
    double walkCpu = 0;      // the client's processor time in the walks
    double rawCpu = 0;       // and in the raw round trips
};

std::vector<FabricCase> Cases()
{
    return {
        {"Tree541_8bit",
         TreeFabricText(
             36, 16, 2, 6,
             {"device=0x0374 vendor=0x0038", "device=0x0568 vendor=0x000D", "device=0x035C vendor=0x0038"},
             ""),
         TWFM_DISC_ENUMERATE, 1000, 5},
        // 18-port CPS switches with four child switches each: five levels deep.
        {"Cps4999_16bit", TreeFabricText(357, 18, 4, 13, {"device=0x035B vendor=0x0038"}, " large"),
         TWFM_DISC_ENUMERATE | TWFM_DISC_USE_LONG_DEST_IDS, 7000, 3},
    };
}

CSimProbeServer* g_server = nullptr;
CRawMaintReader* g_raw = nullptr;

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

// Each walk is paired with as many raw round trips, the raw ones first; the walk alone is timed, not
// building the fabric and the container.
void BM_WalkAgainstRaw(benchmark::State& state, FabricCase* c)
{
    for (auto _ : state)
    {
        auto setup = std::make_unique<CWalkSetup>(*c);
        int32_t status = 0;
        bool linked = true;
        state.SetIterationTime(c->times.Pair(
            [&]
            {
                const double start = ThreadCpuSeconds();
                status = setup->Run();
                c->walkCpu += ThreadCpuSeconds() - start;
            },
            [&]
            {
                const double start = ThreadCpuSeconds();
                for (uint64_t i = 0; i < c->ullRoundTrips && linked; ++i)
                    linked = g_raw->Read();
                c->rawCpu += ThreadCpuSeconds() - start;
            }));
        if (status != 0 || !linked)
        {
            state.SkipWithError(linked ? "discovery failed or took other round trips than counted"
                                       : "link lost");
            break;
        }
    }
    state.counters["records"] = c->ulRecords;
    state.counters["round_trips_per_record"] = static_cast<double>(c->ullRoundTrips) / c->ulRecords;
}
} // namespace

int main(int argc, char** argv)
{
    CBenchProbe probe;
    if (!probe.Start())
        return 1;
    g_server = &probe.Server();
    CRawMaintReader raw(g_server->TcpPort());
    if (!raw.IsOpen())
    {
        std::fprintf(stderr, "no raw link to the simulated probe\n");
        return 1;
    }
    g_raw = &raw;
    CManualClock clock; // the lock waits take no time
    std::vector<FabricCase> cases = Cases();
    for (FabricCase& c : cases)
    {
        if (const int32_t status = CountRoundTrips(c); status != 0)
        {
            std::fprintf(stderr, "discovery of %s failed with status %d\n", c.name.c_str(), status);
            return 1;
        }
        benchmark::RegisterBenchmark(("WalkAgainstRaw/" + c.name).c_str(), BM_WalkAgainstRaw, &c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(static_cast<benchmark::IterationCount>(c.ullPairs))
            ->UseManualTime();
        std::printf("%s: %u records (PEs and the Null PEs of free ports), %llu round trips\n", c.name.c_str(),
                    c.ulRecords, static_cast<unsigned long long>(c.ullRoundTrips));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const FabricCase& c : cases)
        if (c.rawCpu > 0)
            std::printf(
                "%s: %u records, %.1f round trips per record; walk / (round trips x raw round trip): %.2f "
                "(goal 1.10); the client's processor time per round trip: %.1f us against %.1f us raw\n",
                c.name.c_str(), c.ulRecords, static_cast<double>(c.ullRoundTrips) / c.ulRecords,
                c.times.MedianRatio(), c.walkCpu / c.ullPairs / c.ullRoundTrips * 1e6,
                c.rawCpu / c.ullPairs / c.ullRoundTrips * 1e6);
    return 0;
}
