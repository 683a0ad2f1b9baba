// Save and load of a generated map of 5000 PEs and 5000 connections, against writing the same bytes and
// against pugixml parsing the same file alone, each pair alternating iteration by iteration. Prints the
// two ratios at the end of the run.
#include "DrawPE.h"
#include "DrawPEConn.h"
#include "NetworkMap.h"
#include "NetworkModel.h"
#include "PairedTimes.h"
#include "SafeFile.h"
#include "ScriptedPrompt.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
constexpr int kSwitches = 1000;
constexpr int kPEs = 5000;
constexpr int kConnections = 5000;

std::string MapPath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / "tarnwick-bench-map.twm").string();
    return path;
}

void AddSwitchTables(CPEPrimitive& pe, int index)
{
    CRoutingTable& table = *pe.GetOrCreateRoutingTable(0);
    for (int r = 0; r < 64; ++r)
    {
        table.SetRoute(uint16_t((index * 7 + r * 13) % 0xFFFF), uint8_t(r % 8), CRouteEntry::kPortRoute, 0,
                       false);
    }
}

// Switches 0 .. 999 in a chain with cross links; every endpoint hangs on one switch.
const CNetworkModel& GeneratedMap()
{
    static CNetworkModel model = []
    {
        CNetworkModel m;
        CMapView::MapSide& side = m.FindView(CMapView::kExpandedView)->Active;
        for (int i = 0; i < kPEs; ++i)
        {
            auto pe = std::make_unique<CPEPrimitive>();
            pe->SetID(i);
            const bool isSwitch = i < kSwitches;
            pe->TypeFlags = isSwitch ? CPEPrimitive::kSwitch : CPEPrimitive::kProcessor;
            pe->Symbol = isSwitch ? "sw-reg" : "ep-reg";
            pe->NumLocalPorts = isSwitch ? 8 : 1;
            pe->ShortDestID = uint16_t(isSwitch ? 0xFF : i % 0xFF);
            pe->DeviceID = isSwitch ? 0x0578 : 0x0001;
            pe->VendorID = 0x000D;
            pe->CommonName = isSwitch ? "Tsi578" : "Endpoint";
            pe->UniqueID = "PE-" + std::to_string(i);
            for (int p = 0; p < pe->NumLocalPorts; ++p)
            {
                pe->Ports[size_t(p)] = PortInfo{4, 4, 0, 0xFF, false, PortInfo::kSerial, 3125};
            }
            if (isSwitch)
            {
                AddSwitchTables(*pe, i);
            }
            pe->RegisterValues.AddOffsetValue(0x60, uint32_t(i), true);
            auto node = std::make_unique<CDrawPE>(*pe);
            node->SetPosition(100 * (i % 70), 100 * (i / 70));
            side.Nodes.Add(std::move(node));
            m.ActivePEs.Add(std::move(pe));
        }
        for (int c = 0; c < kConnections; ++c)
        {
            auto link = std::make_unique<CConnectionPrimitive>();
            link->SetID(c);
            const bool chain = c < kPEs - kSwitches;
            link->PE1 = chain ? c % kSwitches : (c * 37) % kSwitches;
            link->PE1Port = chain ? 1 + c / kSwitches : 6 + c % 2;
            link->PE2 = chain ? kSwitches + c : (link->PE1 + 1) % kSwitches;
            link->PE2Port = chain ? 0 : 7;
            link->SetStatus("Up");
            auto edge = std::make_unique<CDrawPEConn>();
            const CDrawNode& a = *side.Nodes.ElementAt(link->PE1);
            const CDrawNode& b = *side.Nodes.ElementAt(link->PE2);
            edge->AssociatedPrimitive = c;
            edge->StartNodeType = edge->EndNodeType = CDrawPrimitive::kPENode;
            edge->StartNodeUniqueID = a.UniqueID;
            edge->EndNodeUniqueID = b.UniqueID;
            edge->SetPathPoints({{a.X, a.Y}, {b.X, b.Y}});
            side.Edges.Add(std::move(edge));
            m.ActiveConnections.Add(std::move(link));
        }
        return m;
    }();
    return model;
}

CPairedTimes g_save, g_load;

void BM_SaveAgainstWrite(benchmark::State& state)
{
    const CNetworkModel& model = GeneratedMap();
    const std::string bytes = CNetworkMap::Format(model);
    state.counters["bytes"] = double(bytes.size());
    for (auto _ : state)
        state.SetIterationTime(g_save.Pair(
            [&]
            {
                if (!CNetworkMap().Write(model, MapPath()))
                    state.SkipWithError("save failed");
            },
            [&] { benchmark::DoNotOptimize(WriteFileSafely(MapPath(), bytes)); }));
}

void BM_LoadAgainstParse(benchmark::State& state)
{
    CNetworkMap().Write(GeneratedMap(), MapPath());
    for (auto _ : state)
        state.SetIterationTime(g_load.Pair(
            [&]
            {
                CNetworkModel model;
                if (!model.OpenFile(MapPath()))
                    state.SkipWithError("load failed");
                benchmark::DoNotOptimize(model.ActivePEs.GetCount());
            },
            [&]
            {
                pugi::xml_document document;
                benchmark::DoNotOptimize(document.load_file(MapPath().c_str()));
            }));
}

BENCHMARK(BM_SaveAgainstWrite)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_LoadAgainstParse)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void PrintRatio(const char* what, const char* baseline, const CPairedTimes& times, double goal)
{
    std::printf("%s: %.1f ms, %.2f times %s (goal at most %.1f)\n", what, times.MedianMilliseconds(),
                times.MedianRatio(), baseline, goal);
}
} // namespace

int main(int argc, char** argv)
{
    // Saving a map stores nothing in the settings, but loading one does: keep them out of the user's.
    const std::string folder = (std::filesystem::temp_directory_path() / "tarnwick-bench-settings").string();
    setenv("TARNWICK_CONFIG_HOME", folder.c_str(), 1);
    CScriptedPrompt prompt;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatio("save", "writing the same bytes", g_save, 1.5);
    PrintRatio("load", "a bare pugixml parse", g_load, 2.0);
    std::filesystem::remove(MapPath());
    return 0;
}
