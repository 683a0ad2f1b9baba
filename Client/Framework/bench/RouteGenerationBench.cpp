// Routing-table generation on generated fabrics of 250, 1000 and 4000 PEs: trees and meshes of switches
// with endpoints. Prints the time per size and the growth factor per doubling of PEs; an all-pairs
// search at constant degree grows about 4x per doubling. The searches alone are timed too: the full
// generation also writes its output, one entry per pair and inner switch in each direction.
#include "FrameworkState.h"
#include "NetworkContainer.h"
#include "RoutePool.h"
#include "RouteSearch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kEndpointsPerSwitch = 3;

struct Fabric
{
    std::vector<RioPE> pes;
    std::vector<RioConnection> conns;
    std::vector<uint32_t> switches;
    std::vector<uint32_t> nextPort;

    uint32_t Add(bool isSwitch)
    {
        const uint32_t index = static_cast<uint32_t>(pes.size());
        pes.emplace_back();
        RioPE& pe = pes.back();
        TWFM_InitPE(&pe);
        pe.ulUsed = 1;
        pe.ulNodeID = index;
        pe.ulType = isSwitch ? TWFM_PE_SWITCH : TWFM_PE_PROCESSOR;
        pe.ulNumPorts = isSwitch ? 16 : 1;
        pe.ulHasDestID = isSwitch ? 0 : 1;
        pe.wDestID = static_cast<uint16_t>(index);
        nextPort.push_back(0);
        if (isSwitch)
            switches.push_back(index);
        return index;
    }
    void Link(uint32_t a, uint32_t b)
    {
        RioConnection c{};
        c.ulUsed = 1;
        c.ulPEA = a, c.ulPortA = nextPort[a]++, c.ulPEB = b, c.ulPortB = nextPort[b]++;
        conns.push_back(c);
    }
    void AddEndpoints(uint32_t sw)
    {
        for (uint32_t e = 0; e < kEndpointsPerSwitch; ++e)
            Link(sw, Add(false));
    }
};

// A tree of switches, four children each, every switch with its endpoints.
Fabric Tree(uint32_t numPEs)
{
    Fabric f;
    const uint32_t numSwitches = numPEs / (1 + kEndpointsPerSwitch);
    for (uint32_t s = 0; s < numSwitches; ++s)
    {
        const uint32_t sw = f.Add(true);
        if (s > 0)
            f.Link(f.switches[(s - 1) / 4], sw);
    }
    for (uint32_t s = 0; s < numSwitches; ++s)
        f.AddEndpoints(f.switches[s]);
    return f;
}

// A square grid of switches, each with its endpoints.
Fabric Mesh(uint32_t numPEs)
{
    Fabric f;
    const uint32_t side = static_cast<uint32_t>(std::sqrt(numPEs / (1.0 + kEndpointsPerSwitch)));
    for (uint32_t s = 0; s < side * side; ++s)
        f.Add(true);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
        {
            if (x + 1 < side)
                f.Link(f.switches[y * side + x], f.switches[y * side + x + 1]);
            if (y + 1 < side)
                f.Link(f.switches[y * side + x], f.switches[(y + 1) * side + x]);
        }
    for (uint32_t s = 0; s < side * side; ++s)
        f.AddEndpoints(f.switches[s]);
    return f;
}

// The route entries of one generation: pairs times inner switches, twice. This output bounds the time
// from below; in a grid it grows faster than the pairs, since paths lengthen with the fabric.
uint64_t Entries(Fabric& f)
{
    TWFM_RT_GenerateRoutingTables(static_cast<uint32_t>(f.pes.size()), f.pes.data(),
                                  static_cast<uint32_t>(f.conns.size()), f.conns.data(), f.switches.data(),
                                  static_cast<uint32_t>(f.switches.size()), nullptr, nullptr);
    uint64_t total = 0;
    for (const RioPE& pe : f.pes)
        for (int32_t handle : pe.alRouteLists)
        {
            uint32_t count = 0;
            if (handle >= 0 && TWFM_RT_GetRouteEntryCount(handle, &count))
                total += count;
        }
    TWFM_FreePERoutes(f.pes.data(), static_cast<uint32_t>(f.pes.size()));
    return total;
}

// With tables false no switch is listed: every path is still found, but no entry is appended, which
// shows the cost of the searches alone.
void Generate(benchmark::State& state, Fabric (*build)(uint32_t), bool tables = true)
{
    TWFM_ResetModuleState();
    Fabric f = build(static_cast<uint32_t>(state.range(0)));
    const uint32_t listed = tables ? static_cast<uint32_t>(f.switches.size()) : 0;
    for (auto _ : state)
    {
        TWFM_RT_GenerateRoutingTables(static_cast<uint32_t>(f.pes.size()), f.pes.data(),
                                      static_cast<uint32_t>(f.conns.size()), f.conns.data(),
                                      f.switches.data(), listed, nullptr, nullptr);
        state.PauseTiming();
        TWFM_FreePERoutes(f.pes.data(), static_cast<uint32_t>(f.pes.size()));
        state.ResumeTiming();
    }
    state.counters["PEs"] = static_cast<double>(f.pes.size());
    state.counters["entries"] = tables ? static_cast<double>(Entries(f)) : 0.0;
    TWFM_ResetModuleState();
}

void TreeFabric(benchmark::State& state)
{
    Generate(state, &Tree);
}
void MeshFabric(benchmark::State& state)
{
    Generate(state, &Mesh);
}

void TreeSearchesOnly(benchmark::State& state)
{
    Generate(state, &Tree, false);
}
void MeshSearchesOnly(benchmark::State& state)
{
    Generate(state, &Mesh, false);
}

BENCHMARK(TreeFabric)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MeshFabric)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TreeSearchesOnly)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MeshSearchesOnly)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Collects the time of each run so the growth between sizes can be printed after the table.
class GrowthReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            m_seconds[run.run_name.function_name].push_back(run.GetAdjustedRealTime() / 1e3);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, seconds] : m_seconds)
        {
            std::printf("%s:", name.c_str());
            for (size_t i = 0; i < seconds.size(); ++i)
                std::printf(" %.3f s", seconds[i]);
            for (size_t i = 1; i < seconds.size(); ++i)
                // Sizes grow fourfold: two doublings per step.
                std::printf("%s%.2fx", i == 1 ? "  growth per doubling:" : ", ",
                            std::sqrt(seconds[i] / std::max(seconds[i - 1], 1e-9)));
            std::printf("\n");
        }
    }

private:
    std::map<std::string, std::vector<double>> m_seconds;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
