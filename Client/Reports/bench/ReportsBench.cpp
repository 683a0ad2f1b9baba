// The routing-table report of a map of 5000 PEs (250 switches, each routing every endpoint's ID)
// against writing the same bytes to the same file. Prints the ratio at the end of the run.
#include "PEList.h"
#include "PEPrimitive.h"
#include "RecordingDesktopOpener.h"
#include "RoutingTable.h"
#include "RoutingTableReport.h"
#include "SafeFile.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace
{
constexpr int kSwitches = 250;
constexpr int kPEs = 5000;

const CPEList& GeneratedMap()
{
    static const CPEList pes = []
    {
        CPEList list;
        for (int i = 0; i < kPEs; ++i)
        {
            auto pe = std::make_unique<CPEPrimitive>();
            pe->SetID(i);
            const bool isSwitch = i < kSwitches;
            pe->TypeFlags = isSwitch ? CPEPrimitive::kSwitch : CPEPrimitive::kProcessor;
            pe->CommonName = (isSwitch ? "switch " : "endpoint ") + std::to_string(i);
            pe->NumLocalPorts = isSwitch ? 16 : 1;
            pe->ShortDestID = static_cast<uint16_t>(i);
            if (isSwitch)
                for (int id = kSwitches; id < kPEs; ++id)
                    pe->GetOrCreateRoutingTable(0)->SetRoute(static_cast<uint16_t>(id), uint8_t(id % 16),
                                                             CRouteEntry::kPortRoute, 0, false);
            list.Append(std::move(pe));
        }
        return list;
    }();
    return pes;
}

std::string g_reportPath;

void BM_RoutingTableReport(benchmark::State& state)
{
    for (auto _ : state)
    {
        CRoutingTableReport report;
        report.SetMapName("bench.twm");
        if (!report.Generate(GeneratedMap()))
            state.SkipWithError(report.GetErrorText().c_str());
        g_reportPath = report.GetReportPath();
    }
}

void BM_WriteSameBytes(benchmark::State& state)
{
    std::string bytes;
    ReadFileLimited(g_reportPath, size_t{1} << 30, bytes);
    state.counters["bytes"] = double(bytes.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileSafely(g_reportPath, bytes, 0644));
}

BENCHMARK(BM_RoutingTableReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double report = m_times["BM_RoutingTableReport"], write = m_times["BM_WriteSameBytes"];
        if (write > 0)
            std::printf("routing-table report: %.1f ms against %.1f ms, ratio %.2f (goal at most 2)\n",
                        report, write, report / write);
    }

private:
    std::map<std::string, double> m_times;
};
} // namespace

int main(int argc, char** argv)
{
    const auto folder = std::filesystem::temp_directory_path() / "tarnwick-reports-bench";
    setenv("TARNWICK_CONFIG_HOME", folder.c_str(), 1);
    WriteRegString("Directories", "RTReportDir", (folder / "out").string() + "/", HIVE_USER);
    CRecordingDesktopOpener opener;
    CScriptedPrompt prompt;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
