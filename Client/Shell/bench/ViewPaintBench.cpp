// A full repaint of the network view on a map of 5000 PEs and 5000 connections, painted into an image
// the size of a large window, against the time the model takes to walk the same drawing objects on the
// recording canvas. Prints both times and their ratio at the end of the run; the goal is a repaint under
// 16 ms.
#include "ChildView.h"
#include "DeviceCatalog.h"
#include "DrawPE.h"
#include "DrawPEConn.h"
#include "NetworkModel.h"
#include "RecordingMapCanvas.h"
#include "UndoHistory.h"
#include "ViewHost.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace
{
constexpr int kSwitches = 1000;
constexpr int kPEs = 5000;
constexpr int kConnections = 5000;
// Each switch sits in a cell of its own with its four endpoints around it, as a laid-out map has them.
constexpr int kCellColumns = 32;
constexpr int kCell = 200;
constexpr int kAround = 60;
const QSize kWindow(1920, 1080);

class BenchHost : public CViewHost
{
public:
    CNetworkModel& GetNetworkModel() override { return Model; }
    CUndoHistory& GetUndoHistory() override { return History; }
    void SetModified() override {}
    void SetPointerPositionText(const std::string&) override {}
    void SetMapSizeText(const std::string&) override {}

    CNetworkModel Model;
    CUndoHistory History;
};

void AddPE(CNetworkModel& m, CMapView::MapSide& side, int i)
{
    auto pe = std::make_unique<CPEPrimitive>();
    pe->SetID(i);
    const bool isSwitch = i < kSwitches;
    pe->TypeFlags = isSwitch ? CPEPrimitive::kSwitch : CPEPrimitive::kProcessor;
    pe->Symbol = isSwitch ? "sw-reg" : "ep-reg";
    pe->NumLocalPorts = isSwitch ? 8 : 1;
    pe->ShortDestID = uint16_t(isSwitch ? 0xFF : i % 0xFF);
    pe->CommonName = isSwitch ? "Switch" : "Endpoint";
    for (int p = 0; p < pe->NumLocalPorts; ++p)
    {
        pe->Ports[size_t(p)] = PortInfo{4, 4, 0, 0xFF, false, PortInfo::kSerial, 3125};
    }
    pe->SetBitmapPaths(GetBitmapFolder(), true);
    // Endpoint 1000 + c hangs on switch c % 1000 (see AddLink): switch s has endpoints s + 1000 k.
    const int sw = i % kSwitches;
    const int k = i / kSwitches; // 0 for the switch itself, 1 to 4 for its endpoints
    const int dx[] = {0, -kAround, kAround, -kAround, kAround};
    const int dy[] = {0, -kAround, -kAround, kAround, kAround};
    auto node = std::make_unique<CDrawPE>(*pe);
    node->SetPosition(kCell / 2 + kCell * (sw % kCellColumns) + dx[k],
                      kCell / 2 + kCell * (sw / kCellColumns) + dy[k]);
    side.Nodes.Add(std::move(node));
    m.ActivePEs.Add(std::move(pe));
}

// Switches 0 .. 999 in a chain with cross links; every endpoint hangs on one switch.
void AddLink(CNetworkModel& m, CMapView::MapSide& side, int c)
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

BenchHost& Host()
{
    static BenchHost host = []
    {
        BenchHost h;
        CMapView::MapSide& side = h.Model.FindView(CMapView::kExpandedView)->Active;
        for (int i = 0; i < kPEs; ++i)
        {
            AddPE(h.Model, side, i);
        }
        for (int c = 0; c < kConnections; ++c)
        {
            AddLink(h.Model, side, c);
        }
        side.Width = kCellColumns * kCell;
        side.Height = (kSwitches / kCellColumns + 1) * kCell;
        h.Model.SelectView(CMapView::kExpandedView);
        h.Model.UpdateLabels();
        return h;
    }();
    return host;
}

void BM_RecordingWalk(benchmark::State& state)
{
    CNetworkModel& model = Host().Model;
    for (auto _ : state)
    {
        CRecordingMapCanvas canvas;
        model.DrawView(canvas, false, false);
        benchmark::DoNotOptimize(canvas.Files().size());
    }
}

void BM_PaintWindow(benchmark::State& state)
{
    CChildView view(Host(), nullptr);
    view.resize(kWindow);
    view.show(); // lays the viewport out (on the offscreen platform)
    QApplication::processEvents();
    view.UpdateMapSize();
    view.horizontalScrollBar()->setValue(2200); // the middle of the map
    view.verticalScrollBar()->setValue(2200);
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        QPainter painter(&image);
        view.Paint(painter, QRegion(image.rect()));
    }
    state.counters["width"] = image.width();
    state.counters["height"] = image.height();
}

BENCHMARK(BM_RecordingWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWindow)->Unit(benchmark::kMillisecond);

// Collects the times of the run and prints each paint beside the walk on the recording canvas.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        Ratio("window repaint", "BM_PaintWindow");
    }

private:
    void Ratio(const char* what, const char* measured)
    {
        const char* walk = "BM_RecordingWalk";
        if (m_times.count(measured) && m_times.count(walk) && m_times[walk] > 0)
        {
            std::printf(
                "%s: %.2f ms (goal below 16 ms) against %.2f ms walking the recording canvas, ratio %.1f\n",
                what, m_times[measured], m_times[walk], m_times[measured] / m_times[walk]);
        }
    }
    std::map<std::string, double> m_times;
};
} // namespace

int main(int argc, char** argv)
{
    // Keep the settings (the bitmap folder) out of the user's, and paint without a display.
    const std::string folder = (std::filesystem::temp_directory_path() / "tarnwick-bench-settings").string();
    setenv("TARNWICK_CONFIG_HOME", folder.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
