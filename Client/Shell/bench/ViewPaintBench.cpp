// The network view on a map of 5000 PEs and 5000 connections, in a window of 1600 x 1000, each
// measurement paired iteration by iteration with its baseline: a full repaint against the same scene drawn
// with plain QPainter calls, and a scroll step of the window against painting just the strip that
// scrolled in. Prints the ratios at the end of the run.
#include "ChildView.h"
#include "DeviceCatalog.h"
#include "DrawPE.h"
#include "DrawPEConn.h"
#include "NetworkModel.h"
#include "PairedTimes.h"
#include "PictureCache.h"
#include "Preferences.h"
#include "QtViewCanvas.h"
#include "RecordingMapCanvas.h"
#include "RioHal.h"
#include "UndoHistory.h"
#include "ViewHost.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
constexpr int kSwitches = 1000;
constexpr int kPEs = 5000;
constexpr int kConnections = 5000;
// Each switch sits in a cell of its own with its four endpoints around it, as a laid-out map has them.
constexpr int kCellColumns = 32;
constexpr int kCell = 200;
constexpr int kAround = 60;
const QSize kWindow(1600, 1000);
constexpr int kScrollStep = 160;

class BenchHost : public CViewHost
{
public:
    CNetworkModel& GetNetworkModel() override { return Model; }
    CUndoHistory& GetUndoHistory() override { return History; }
    CRioHal& Hal() override { return *CRioHal::GetInstance(); }
    CPreferences& Preferences() override { return *CPreferences::GetInstance(); }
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

// The map's drawing as plain QPainter calls: every line, picture and text the model draws, recorded once
// with the real pictures and laid-out texts, then painted without any of the program's logic.
class CPlainScene : public CMapCanvas
{
public:
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CanvasPen& pen) override
    {
        m_lines.push_back({QLineF(x1 + 0.5, y1 + 0.5, x2 + 0.5, y2 + 0.5), QColor::fromRgba(pen.color)});
    }
    void FillRectangle(const CanvasRect& rect, ArgbColor color) override
    {
        m_fills.push_back({QRect(rect.x, rect.y, rect.width, rect.height), QColor::fromRgba(color)});
    }
    void DrawRectangle(const CanvasRect&, const CanvasPen&) override {}
    void DrawText(const std::string& text, const CanvasRect& box, const CanvasFont&, ArgbColor color,
                  CanvasAlign, CanvasAlign) override
    {
        QStaticText prepared(QString::fromStdString(text));
        prepared.prepare(QTransform(), m_font);
        m_texts.push_back({QPointF(box.x, box.y), std::move(prepared), QColor::fromRgba(color)});
    }
    CanvasSize MeasureText(const std::string& text, const CanvasFont&) override
    {
        const QSize size = QFontMetrics(m_font).size(0, QString::fromStdString(text));
        return CanvasSize{size.width(), size.height()};
    }
    void DrawImage(int32_t, const CanvasRect&) override {}
    void DrawImageFile(const std::string& path, const CanvasRect& box) override
    {
        m_images.push_back(
            {QPoint(box.x, box.y),
             CPictureCache::Instance().File(QString::fromStdString(path), QSize(box.width, box.height), 1)});
    }
    void FillEllipse(const CanvasRect& box, ArgbColor color) override
    {
        m_fills.push_back({QRect(box.x, box.y, box.width, box.height), QColor::fromRgba(color)});
    }

    // What a plain program paints: whatever meets the exposed area, in the order it was drawn.
    void Paint(QPainter& painter, const QRectF& area) const
    {
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen;
        pen.setCosmetic(true);
        for (const auto& line : m_lines)
        {
            if (QRectF(line.line.p1(), line.line.p2()).normalized().adjusted(-2, -2, 2, 2).intersects(area))
            {
                pen.setColor(line.color);
                painter.setPen(pen);
                painter.drawLine(line.line);
            }
        }
        for (const auto& fill : m_fills)
            if (area.intersects(fill.rect))
                painter.fillRect(fill.rect, fill.color);
        for (const auto& image : m_images)
            if (area.intersects(QRectF(image.at, image.image.size())))
                painter.drawImage(image.at, image.image);
        painter.setFont(m_font);
        for (const auto& text : m_texts)
        {
            if (area.intersects(QRectF(text.at, text.text.size())))
            {
                painter.setPen(text.color);
                painter.drawStaticText(text.at, text.text);
            }
        }
    }

private:
    struct Line
    {
        QLineF line;
        QColor color;
    };
    struct Fill
    {
        QRect rect;
        QColor color;
    };
    struct Image
    {
        QPoint at;
        QImage image;
    };
    struct Text
    {
        QPointF at;
        QStaticText text;
        QColor color;
    };
    QFont m_font = []
    {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(10);
        return font;
    }();
    std::vector<Line> m_lines;
    std::vector<Fill> m_fills;
    std::vector<Image> m_images;
    std::vector<Text> m_texts;
};

CPairedTimes g_map, g_scroll, g_scrollBar;
double g_fullRepaint = 0;

// A view in a shown window on the offscreen platform, scrolled to the middle of the map.
struct ShownView
{
    ShownView() : view(Host(), nullptr)
    {
        view.resize(kWindow);
        view.show(); // lays the viewport out (on the offscreen platform)
        QApplication::processEvents();
        view.UpdateMapSize();
        view.horizontalScrollBar()->setValue(2200);
        view.verticalScrollBar()->setValue(2200);
        QApplication::processEvents();
    }
    CChildView view;
};

void BM_FullRepaint(benchmark::State& state)
{
    ShownView shown;
    QImage image(shown.view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        QPainter painter(&image);
        shown.view.Paint(painter, QRegion(image.rect()));
    }
    state.counters["width"] = image.width();
    state.counters["height"] = image.height();
}

// The map alone, as the view draws it (through its canvas, the model's drawing objects and their labels)
// against the same scene painted with plain calls.
void BM_MapAgainstPlainPainter(benchmark::State& state)
{
    ShownView shown;
    CNetworkModel& model = Host().Model;
    const CChildViewLogic& logic = shown.view.Logic();
    CPlainScene scene;
    model.DrawView(scene, false, false);
    QImage image(shown.view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const IntPoint origin = logic.ToMap({0, 0});
    const QRectF area(origin.x, origin.y, image.width(), image.height());
    auto begin = [&](QPainter& painter)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        painter.translate(-area.topLeft());
    };
    for (auto _ : state)
    {
        state.SetIterationTime(g_map.Pair(
            [&]
            {
                QPainter painter;
                begin(painter);
                painter.setClipRect(area);
                QtViewCanvas canvas(painter);
                model.DrawView(canvas, false, false);
            },
            [&]
            {
                QPainter painter;
                begin(painter);
                scene.Paint(painter, area);
            }));
    }
}

// One wheel step of the shown window (the scroll, the paint of what scrolled in and its flush) against
// painting just that strip into an image.
void BM_ScrollStepAgainstStrip(benchmark::State& state)
{
    ShownView shown;
    QScrollBar* bar = shown.view.verticalScrollBar();
    const QSize size = shown.view.viewport()->size();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    int direction = 1;
    for (auto _ : state)
    {
        direction = -direction;
        state.SetIterationTime(g_scroll.Pair(
            [&]
            {
                bar->setValue(bar->value() + direction * kScrollStep);
                QApplication::processEvents();
            },
            [&]
            {
                const int top = direction > 0 ? size.height() - kScrollStep : 0;
                QPainter painter(&image);
                shown.view.Paint(painter, QRegion(0, top, size.width(), kScrollStep));
            }));
    }
}

// Of a scroll step, the part that is not the map's: the vertical scroll bar repainted (with
// what lies under it), against the same strip.
void BM_ScrollBarAgainstStrip(benchmark::State& state)
{
    ShownView shown;
    QScrollBar* bar = shown.view.verticalScrollBar();
    const QSize size = shown.view.viewport()->size();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        state.SetIterationTime(g_scrollBar.Pair(
            [&]
            {
                bar->update();
                QApplication::processEvents();
            },
            [&]
            {
                QPainter painter(&image);
                shown.view.Paint(painter, QRegion(0, 0, size.width(), kScrollStep));
            }));
    }
}

BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapAgainstPlainPainter)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_ScrollStepAgainstStrip)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_ScrollBarAgainstStrip)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

class FullRepaintReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.benchmark_name() == "BM_FullRepaint")
                g_fullRepaint = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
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
    FullRepaintReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("full repaint of the window: %.2f ms (goal below 16 ms)\n", g_fullRepaint);
    std::printf("map: %.2f ms, %.2f times the same scene in plain QPainter calls (goal at most 1.2)\n",
                g_map.MedianMilliseconds(), g_map.MedianRatio());
    std::printf("scroll step of %d pixels: %.2f ms, %.2f times painting the strip alone (goal at most 1.3)\n",
                kScrollStep, g_scroll.MedianMilliseconds(), g_scroll.MedianRatio());
    std::printf("  of it the scroll bar's own repaint: %.2f ms, %.2f times the strip\n",
                g_scrollBar.MedianMilliseconds(), g_scrollBar.MedianRatio());
    return 0;
}
