// Standard discovery with enumeration of a fabric of about 5000 PE records through the discovery
// engine (the walk, the conversion into the model, the arrangement and a drawing of the map) against
// the framework's walk alone over the same simulated probe on TCP loopback. Both run on fresh copies of
// the fabric, interleaved and repeated; the ratio of the medians is printed (goal: at most 1.3).
#include "BenchFabric.h"
#include "BenchProbe.h"
#include "Discovery.h"
#include "DiscoveryEngine.h"
#include "FrameworkStatus.h"
#include "ManualClock.h"
#include "NetworkContainer.h"
#include "NetworkConversion.h"
#include "NetworkModel.h"
#include "RecordingMapCanvas.h"
#include "RioHal.h"
#include "RoutePool.h"
#include "ScriptedPrompt.h"
#include "SimProbeServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kRepetitions = 3;
constexpr uint32_t kCapacity = 5000;

// CPS switches of 18 ports: port 0 up, four child switches, thirteen endpoints; a leaf's child ports
// stay free (a Null PE each). 290 switches give about 4930 records.
const std::string g_fabricText = TreeFabricText(290, 18, 4, 13, {"device=0x035B vendor=0x0038"}, " large");

CSimProbeServer* g_server = nullptr;
std::map<std::string, std::vector<double>> g_seconds;
uint32_t g_records = 0;

DiscoveryOptions Options()
{
    DiscoveryOptions o;
    o.Enumerate = o.UseLongDestIDs = o.NoLocks = true;
    o.FirstDestID = 5;
    o.DestIDIncrement = 1;
    return o;
}

// The framework's walk as the engine runs it (same flags, time-outs and container), nothing else.
int32_t WalkAlone()
{
    const DiscoveryOptions o = Options();
    std::vector<RioPE> pes(kCapacity);
    std::vector<RioConnection> conns(kCapacity);
    for (auto& pe : pes)
        TWFM_InitPE(&pe);
    RioNetwork net{0, 0, kCapacity, kCapacity, pes.data(), conns.data()};
    RioNetwork old{0, 0, 0, 0, nullptr, nullptr};
    uint32_t flags =
        o.Flags() | TWFM_DISC_SET_RESPONSE_TIMEOUT | TWFM_DISC_SET_LINK_TIMEOUT | TWFM_DISC_SET_DISCOVERED;
    const int32_t status = Discover(flags, 0xFFFF0000, 0xFFFF0000, nullptr, 0, 2, o.HostDestID, o.FirstDestID,
                                    o.DestIDIncrement, &old, &net);
    g_records = net.ulNumPEs;
    TWFM_FreePERoutes(pes.data(), net.ulNumPEs);
    return status;
}

// The engine: walk, conversion, arrangement, and the map drawn once.
int32_t Engine()
{
    CNetworkModel model;
    CDiscovery engine{*CRioHal::GetInstance()};
    const int32_t status = engine.StandardDiscovery(false, Options(), model, nullptr);
    CRecordingMapCanvas canvas;
    model.DrawView(canvas, false, false);
    return status == 0 && model.ActivePEs.GetCount() == int(g_records) ? 0 : (status ? status : -1);
}

void Timed(benchmark::State& state, int32_t (*run)(), const char* name)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto fabric = std::make_unique<CBenchFabric>(*g_server, g_fabricText, true);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (run() != 0)
            state.SkipWithError("discovery failed");
        g_seconds[name].push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        fabric.reset();
        state.ResumeTiming();
    }
    state.counters["PEs"] = g_records;
}

void BM_WalkAlone(benchmark::State& state)
{
    Timed(state, &WalkAlone, "walk");
}

void BM_Engine(benchmark::State& state)
{
    Timed(state, &Engine, "engine");
}

// The engine's own part without the probe: a container of n records (a chain of switches with an
// endpoint each) turned into the model and arranged against a previous map of the same PEs, so that
// every PE and connection is matched by its unique ID. Linear work doubles from 2500 to 5000 records.
void BM_ConvertAndArrange(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    NetworkContainer container;
    container.Allocate(n, n);
    for (uint32_t i = 0; i < n; ++i)
    {
        RioPE& pe = container.PEs[i];
        pe.ulUsed = 1;
        pe.ulNodeID = i;
        pe.ulType = i % 2 ? TWFM_PE_PROCESSOR : TWFM_PE_SWITCH;
        pe.ulNumPorts = i % 2 ? 1 : 3;
        std::snprintf(pe.szUniqueID, sizeof pe.szUniqueID, "pe%u", i);
        if (i == 0)
            continue;
        RioConnection& c = container.Connections[i - 1];
        c.ulUsed = 1;
        c.ulPEA = i % 2 ? i - 1 : i - 2;
        c.ulPortA = i % 2 ? 1 : 2;
        c.ulPEB = i;
        c.ulPortB = 0;
    }
    container.Network.ulNumPEs = n;
    container.Network.ulNumConns = n - 1;
    CNetworkModel previous;
    CNetworkConversion::FromContainer(container.Network, nullptr, previous.ActivePEs,
                                      previous.ActiveConnections);
    CDiscovery engine{*CRioHal::GetInstance()};
    engine.ArrangeNewMap(previous, CNetworkModel());
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        CNetworkModel model;
        CNetworkConversion::FromContainer(container.Network, nullptr, model.ActivePEs,
                                          model.ActiveConnections);
        engine.ArrangeNewMap(model, previous);
        g_seconds["arrange" + std::to_string(n)].push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    CBenchProbe probe;
    if (!probe.Start())
        return 1;
    g_server = &probe.Server();
    CManualClock clock;
    CScriptedPrompt prompt; // the guide question of the arrangement answers Yes
    for (int i = 0; i < kRepetitions; ++i)
    {
        benchmark::RegisterBenchmark(("WalkAlone/" + std::to_string(i)).c_str(), BM_WalkAlone)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Engine/" + std::to_string(i)).c_str(), BM_Engine)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("ConvertAndArrange", BM_ConvertAndArrange)
        ->Arg(2500)
        ->Arg(5000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double walk = Median(g_seconds["walk"]), engine = Median(g_seconds["engine"]);
    if (walk > 0)
        std::printf(
            "%u PE records: walk alone %.3f s, engine %.3f s (medians): ratio %.3f (goal: at most 1.3)\n",
            g_records, walk, engine, walk > 0 ? engine / walk : 0.0);
    const double half = Median(g_seconds["arrange2500"]), full = Median(g_seconds["arrange5000"]);
    if (half > 0)
        std::printf("conversion and arrangement: 2500 records %.3f s, 5000 records %.3f s: ratio %.2f "
                    "(linear 2, quadratic 4)\n",
                    half, full, half > 0 ? full / half : 0.0);
    return 0;
}
