// Discovery with enumeration of a generated fabric of about 500 PEs through the target-access object and
// the simulated probe over TCP loopback, against as many raw single-word maintenance round trips over the
// same link, both measured in the same run. The ratio shows what the walk adds beyond its accesses (it
// should add no waiting of its own); transactions per PE show how many accesses the walk needs.
#include "Discovery.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "FrameworkPlatform.h"
#include "FrameworkState.h"
#include "HalFamilies.h"
#include "ManualClock.h"
#include "NetworkContainer.h"
#include "PlatformCallbacks.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "RoutePool.h"
#include "SimProbeServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kSwitches = 36;
constexpr uint32_t kEndpointsPerSwitch = 6;
constexpr uint32_t kCapacity = 1000;
constexpr uint32_t kFirstID = 5;

// A tree of 16-port switches: port 0 up, ports 1 and 2 to child switches, ports 3-8 to endpoints, the
// rest untrained: about 540 PEs with 8-bit IDs.
std::string GenerateFabric()
{
    static const char* const kFamilies[] = {"device=0x0374 vendor=0x0038", "device=0x0568 vendor=0x000D",
                                            "device=0x035C vendor=0x0038"};
    std::string text = "pe host device=0x80AB vendor=0x0038 ports=1 host\n";
    std::string links = "link host:0 s1:0\n";
    for (uint32_t k = 1; k <= kSwitches; ++k)
    {
        text += "pe s" + std::to_string(k) + " " + kFamilies[k % 3] + " ports=16 switch\n";
        for (uint32_t c : {2 * k, 2 * k + 1})
            if (c <= kSwitches)
                links += "link s" + std::to_string(k) + ":" + std::to_string(c - 2 * k + 1) + " s" +
                         std::to_string(c) + ":0\n";
        for (uint32_t e = 0; e < kEndpointsPerSwitch; ++e)
        {
            const std::string name = "e" + std::to_string(k) + "_" + std::to_string(e);
            text += "pe " + name + " device=0x0001 vendor=0x006A\n";
            links += "link s" + std::to_string(k) + ":" + std::to_string(3 + e) + " " + name + ":0\n";
        }
    }
    return text + links;
}

void BM_DiscoverVersusRawRoundTrips(benchmark::State& state)
{
    const std::string text = GenerateFabric();
    CSimProbeServer server{ProbeSimConfig{}};
    CProbeConnection connection;
    std::string error;
    if (!server.Start(error) || !server.ConnectClient(connection, CONN_TCP))
    {
        state.SkipWithError(("no simulated probe: " + error).c_str());
        return;
    }
    CRioHal::GetInstance()->SetConnection(&connection);
    CManualClock clock;
    std::vector<RioPE> pes(kCapacity);
    std::vector<RioConnection> conns(kCapacity);
    double walkSeconds = 0, rawSeconds = 0, transactions = 0, records = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        CSimFabric fabric;
        std::string error;
        CFabricParser::Parse(text, fabric, error);
        server.Probe().SetTarget(
            std::make_shared<CFabricMaintTarget>(std::shared_ptr<CSimFabric>(&fabric, [](CSimFabric*) {})));
        TWFM_ResetModuleState();
        TWFM_SetPlatform(&PlatformCallbackTable());
        RegisterDeviceFamilies(nullptr, nullptr);
        RioNetwork net{0, 0, kCapacity, kCapacity, pes.data(), conns.data()};
        state.ResumeTiming();

        const auto t0 = std::chrono::steady_clock::now();
        const int32_t status =
            Discover(TWFM_DISC_ENUMERATE, 0, 0, nullptr, 0, 2, 1, kFirstID, 1, nullptr, &net);
        const auto t1 = std::chrono::steady_clock::now();
        const uint64_t accesses = fabric.AccessCount();
        uint32_t word = 0;
        for (uint64_t i = 0; i < accesses; ++i)
            PlatformMaintRead(nullptr, 0, 0xFFFFFFFF, 0, 0, &word, 1, 4, 4, 0, 2);
        const auto t2 = std::chrono::steady_clock::now();

        if (status != 0)
        {
            state.SkipWithError(("discovery failed with status " + std::to_string(status)).c_str());
            break;
        }
        walkSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        transactions = static_cast<double>(accesses);
        records = net.ulNumPEs;
        TWFM_FreePERoutes(pes.data(), net.ulNumPEs);
        server.Probe().SetTarget(nullptr);
    }
    CRioHal::GetInstance()->SetConnection(nullptr);
    connection.Disconnect();
    server.Stop();
    state.counters["PEs"] = records;
    state.counters["transactions_per_PE"] = transactions / records;
    state.counters["walk_over_raw"] = rawSeconds > 0 ? walkSeconds / rawSeconds : 0;
}

BENCHMARK(BM_DiscoverVersusRawRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
