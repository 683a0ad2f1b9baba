// A line added to the watch window's log when the log is full (5000 lines) against one added to a short
// log (100 to 200 lines), each with the layout and paint it causes, paired iteration by iteration. The
// cost of a line must not grow with the log: the goal is a ratio of about 1.
#include "PairedTimes.h"
#include "RioHal.h"
#include "RouteResolver.h"
#include "WatchDlg.h"
#include "WatchList.h"

#include <QApplication>
#include <QListWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
class NoRoutes : public CRouteResolver
{
public:
    bool Resolve(const CPEPrimitive&, PEAddress&) override { return false; }
};

CPairedTimes g_append;

std::string Line(int n)
{
    return "12:00:" + std::to_string(n % 60) + " Port 3 Error and Status CSR Port OK 0 -> 1 BF Changes 1";
}

void BM_FullLogAgainstShortLog(benchmark::State& state)
{
    NoRoutes routes;
    CWatchList fullItems, shortItems;
    CWatchDlg full(*CRioHal::GetInstance(), fullItems, routes),
        brief(*CRioHal::GetInstance(), shortItems, routes);
    for (CWatchDlg* dlg : {&full, &brief})
    {
        dlg->resize(1080, 420);
        dlg->show();
    }
    for (int n = 0; n < int(CWatchPoller::kMaxLogLines); ++n)
        full.AddLogLine(Line(n));
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        if (brief.LogBox()->count() >= 200)
        {
            brief.LogBox()->clear();
            for (int i = 0; i < 100; ++i)
                brief.AddLogLine(Line(i));
            QApplication::processEvents();
        }
        ++n;
        state.SetIterationTime(g_append.Pair(
            [&]
            {
                full.AddLogLine(Line(n));
                QApplication::processEvents();
            },
            [&]
            {
                brief.AddLogLine(Line(n));
                QApplication::processEvents();
            }));
    }
}

BENCHMARK(BM_FullLogAgainstShortLog)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(2.0);
} // namespace

int main(int argc, char** argv)
{
    const std::string folder = (std::filesystem::temp_directory_path() / "tarnwick-bench-settings").string();
    setenv("TARNWICK_CONFIG_HOME", folder.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("a line added to a full log: %.3f ms, %.2f times one added to a short log (goal about 1)\n",
                g_append.MedianMilliseconds(), g_append.MedianRatio());
    return 0;
}
