// Discovery with enumeration of a generated fabric of about 500 PEs, against as many raw single-word
// maintenance round trips as the walk made, both measured in the same run. The ratio shows what the walk
// adds beyond its accesses (it should add no waiting of its own); transactions per PE show how many
// accesses the walk needs.
#include "Discovery.h"
#include "FabricParser.h"
#include "FrameworkPlatform.h"
#include "FrameworkState.h"
#include "HalFamilies.h"
#include "ManualClock.h"
#include "NetworkContainer.h"
#include "RoutePool.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kSwitches = 62;
constexpr uint32_t kEndpointsPerSwitch = 6;
constexpr uint32_t kCapacity = 1000;

// A tree of 9-port switches: port 0 up, ports 1 and 2 to child switches, ports 3-8 to endpoints.
std::string GenerateFabric()
{
    // More endpoints than 8-bit IDs, so 16-bit IDs, which the Tsi57x route registers cannot hold.
    static const char* const kFamilies[] = {"device=0x0374 vendor=0x0038", "device=0x035C vendor=0x0038"};
    std::string text = "pe host device=0x80AB vendor=0x0038 ports=1 host\n";
    std::string links = "link host:0 s1:0\n";
    for (uint32_t k = 1; k <= kSwitches; ++k)
    {
        text += "pe s" + std::to_string(k) + " " + kFamilies[k % 2] + " ports=9 switch\n";
        for (uint32_t c : {2 * k, 2 * k + 1})
            if (c <= kSwitches)
                links += "link s" + std::to_string(k) + ":" + std::to_string(c - 2 * k + 1) + " s" +
                         std::to_string(c) + ":0\n";
        for (uint32_t e = 0; e < kEndpointsPerSwitch; ++e)
        {
            const std::string name = "e" + std::to_string(k) + "_" + std::to_string(e);
            text += "pe " + name + " device=0x0001 vendor=0x006A large\n";
            links += "link s" + std::to_string(k) + ":" + std::to_string(3 + e) + " " + name + ":0\n";
        }
    }
    return text + links;
}

CSimFabric* g_fabric = nullptr;

int32_t Read(void*, uint8_t lp, uint32_t dest, uint8_t hop, uint32_t off, uint32_t* data, uint32_t count,
             uint32_t size, uint32_t stride, uint32_t large, uint32_t)
{
    return g_fabric->MaintRead(lp, dest, hop, off, data, count, size, stride, large != 0);
}

int32_t Write(void*, uint8_t lp, uint32_t dest, uint8_t hop, uint32_t off, const uint32_t* data,
              uint32_t count, uint32_t size, uint32_t stride, uint32_t large, uint32_t)
{
    return g_fabric->MaintWrite(lp, dest, hop, off, data, count, size, stride, large != 0);
}

int32_t ToFramework(int32_t status)
{
    return status == CSimFabric::kLostPacketStatus ? -5 : status;
}

void BM_DiscoverVersusRawRoundTrips(benchmark::State& state)
{
    const std::string text = GenerateFabric();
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
        g_fabric = &fabric;
        TWFM_ResetModuleState();
        TWFM_PlatformCallbacks callbacks{};
        callbacks.pfnMaintRead = Read;
        callbacks.pfnMaintWrite = Write;
        callbacks.pfnToFrameworkStatus = ToFramework;
        TWFM_SetPlatform(&callbacks);
        RegisterDeviceFamilies(nullptr, nullptr);
        RioNetwork net{0, 0, kCapacity, kCapacity, pes.data(), conns.data()};
        state.ResumeTiming();

        const auto t0 = std::chrono::steady_clock::now();
        const int32_t status = Discover(TWFM_DISC_ENUMERATE | TWFM_DISC_USE_LONG_DEST_IDS, 0, 0, nullptr, 0,
                                        2, 1, 5, 1, nullptr, &net);
        const auto t1 = std::chrono::steady_clock::now();
        const size_t accesses = fabric.Trace().size();
        uint32_t word = 0;
        for (size_t i = 0; i < accesses; ++i)
            fabric.MaintRead(0, 0xFFFFFFFF, 0, 0, &word, 1, 4, 4, false);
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
    }
    state.counters["PEs"] = records;
    state.counters["transactions_per_PE"] = transactions / records;
    state.counters["walk_over_raw"] = rawSeconds > 0 ? walkSeconds / rawSeconds : 0;
}

BENCHMARK(BM_DiscoverVersusRawRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
