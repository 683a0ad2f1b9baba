// Routing-table generation on generated fabrics of 250, 1000 and 4000 PEs: trees and meshes of switches
// with endpoints. Prints the time per size and the growth factor per doubling of PEs; an all-pairs
// search at constant degree grows about 4x per doubling. The searches alone are timed too: the full
// generation also writes its output. Last, the peak memory of one generation of the largest mesh and
// tree, each in a child process of its own, against the size of the tables it produced.
#include "FrameworkState.h"
#include "NetworkContainer.h"
#include "RoutePool.h"
#include "RouteSearch.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// A square grid of switches, each with its endpoints. The side is rounded, not cut, so that the sizes
// grow fourfold (256, 1024, 4096 PEs) like the requested ones.
Fabric Mesh(uint32_t numPEs)
{
    Fabric f;
    const uint32_t side = static_cast<uint32_t>(std::lround(std::sqrt(numPEs / (1.0 + kEndpointsPerSwitch))));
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

void GenerateAll(Fabric& f)
{
    TWFM_RT_GenerateRoutingTables(static_cast<uint32_t>(f.pes.size()), f.pes.data(),
                                  static_cast<uint32_t>(f.conns.size()), f.conns.data(), f.switches.data(),
                                  static_cast<uint32_t>(f.switches.size()), nullptr, nullptr);
}

// The entries the route lists of the fabric's PEs hold.
uint64_t EntryCount(const Fabric& f)
{
    uint64_t total = 0;
    for (const RioPE& pe : f.pes)
        for (int32_t handle : pe.alRouteLists)
        {
            uint32_t count = 0;
            if (handle >= 0 && TWFM_RT_GetRouteEntryCount(handle, &count))
                total += count;
        }
    return total;
}

// The route entries of one generation: one per routed ID in each list of each switch that some path
// crosses.
uint64_t Entries(Fabric& f)
{
    GenerateAll(f);
    const uint64_t total = EntryCount(f);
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

// Collects the time, PEs and entries of each run so the growth between sizes can be printed after the
// table. Growth per doubling is taken over the PEs each fabric really has; the entries written per
// second show how near a generation is to the cost of its output alone.
class GrowthReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const auto counter = [&](const char* name)
            {
                const auto it = run.counters.find(name);
                return it == run.counters.end() ? 0.0 : it->second.value;
            };
            m_runs[run.run_name.function_name].push_back(
                {run.GetAdjustedRealTime() / 1e3, counter("PEs"), counter("entries")});
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, runs] : m_runs)
        {
            std::printf("%s:", name.c_str());
            for (const Sample& r : runs)
                std::printf(" %.3f s", r.seconds);
            PrintGrowth(runs, "  growth per doubling:", &Sample::seconds);
            if (runs.back().entries > 0)
            {
                PrintGrowth(runs, "; entries per doubling:", &Sample::entries);
                const Sample& last = runs.back();
                std::printf("; largest: %.1f ns/entry, %.0f MB/s of entries",
                            last.seconds * 1e9 / last.entries,
                            last.entries * sizeof(RouteEntry) / last.seconds / 1e6);
            }
            std::printf("\n");
        }
    }

private:
    struct Sample
    {
        double seconds;
        double pes;
        double entries;
    };

    static void PrintGrowth(const std::vector<Sample>& runs, const char* label, double Sample::*value)
    {
        for (size_t i = 1; i < runs.size(); ++i)
        {
            const double doublings = std::log2(runs[i].pes / std::max(runs[i - 1].pes, 1.0));
            const double ratio = runs[i].*value / std::max(runs[i - 1].*value, 1e-9);
            std::printf("%s%.2fx", i == 1 ? label : ", ", std::pow(ratio, 1.0 / std::max(doublings, 1e-9)));
        }
    }

    std::map<std::string, std::vector<Sample>> m_runs;
};

// The resident size now and at its highest, in bytes.
uint64_t ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return uint64_t(resident) * uint64_t(sysconf(_SC_PAGESIZE));
}

uint64_t PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return uint64_t(usage.ru_maxrss) * 1024;
}

// One generation in a child process, so that its peak is its own: what it took above the fabric
// already built, and the bytes of the route entries it left.
void PrintPeakMemory(const char* name, Fabric (*build)(uint32_t), uint32_t numPEs)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const pid_t child = fork();
    if (child == 0)
    {
        close(fds[0]);
        Fabric f = build(numPEs);
        const uint64_t before = ResidentBytes();
        GenerateAll(f);
        const uint64_t entries = EntryCount(f);
        const uint64_t result[2] = {PeakResidentBytes() - before, entries * sizeof(RouteEntry)};
        [[maybe_unused]] const ssize_t n = write(fds[1], result, sizeof result);
        _exit(0);
    }
    close(fds[1]);
    uint64_t result[2] = {};
    const bool ok = child > 0 && read(fds[0], result, sizeof result) == ssize_t(sizeof result);
    close(fds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    if (ok && result[1] > 0)
        std::printf(
            "%s of %u PEs: peak %.1f MB while generating, tables %.1f MB, ratio %.2f (goal at most 4)\n",
            name, numPEs, double(result[0]) / 1e6, double(result[1]) / 1e6,
            double(result[0]) / double(result[1]));
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintPeakMemory("mesh", &Mesh, 4000);
    PrintPeakMemory("tree", &Tree, 4000);
    return 0;
}
