// One strip-chart repaint after one appended sample (a scroll and one line per trace, then a paint of
// the plot area) against a full repaint (grid, replay of every kept sample, paint of the whole chart),
// both into an image offscreen. Prints both times and their ratio at the end of the run.
#include "OScopeCtrl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace
{
struct Chart
{
    Chart()
    {
        chart.resize(600, 200);
        chart.SetTraceCount(4);
        chart.SetAutoRange(false, 0);
        chart.SetRange(0, 1000, 0);
        for (int i = 0; i < 400; ++i)
            Append();
        image = QImage(chart.size(), QImage::Format_RGB32);
    }
    void Append()
    {
        const double values[] = {500 + 400 * std::sin(n / 7.0), 300.0 + n % 50, 700 - n % 90,
                                 100.0 + (n % 3) * 50};
        ++n;
        chart.AppendPoint(values);
    }
    void Render(const QRegion& region)
    {
        chart.render(&image, region.boundingRect().topLeft(), region, QWidget::DrawWindowBackground);
    }

    COScopeCtrl chart;
    QImage image;
    int n = 0;
};

void BM_AppendAndRepaint(benchmark::State& state)
{
    Chart c;
    for (auto _ : state)
    {
        c.Append();
        c.Render(QRegion(c.chart.PlotRect()));
    }
}

void BM_FullRepaint(benchmark::State& state)
{
    Chart c;
    for (auto _ : state)
    {
        c.chart.SetRange(0, 1000, 0); // grid and replay of every kept sample
        c.Render(QRegion(c.chart.rect()));
    }
}

BENCHMARK(BM_AppendAndRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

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
        const double append = m_times["BM_AppendAndRepaint"];
        const double full = m_times["BM_FullRepaint"];
        if (append > 0)
            std::printf("append and repaint: %.1f us against a full repaint: %.1f us, full / append %.1f\n",
                        append, full, full / append);
    }

private:
    std::map<std::string, double> m_times;
};
} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
