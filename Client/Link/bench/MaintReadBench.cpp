// Single-word maintenance reads through the target-access object against raw round trips of the same
// request and reply pieces, both over TCP loopback to the same simulated probe in a child process. The
// two sides alternate block by block, so that both see the same load on a shared machine; the ratio is
// the median of the blocks' ratios. The protocol should reach at least 0.95 of the raw rate. The
// client's processor time per read is printed beside it: the program's own work, which the load of a
// shared machine does not change as much as the time.
#include "PairedTimes.h"
#include "ProbeConnection.h"
#include "RawMaintReader.h"
#include "RioHal.h"
#include "SimProbeServer.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace
{
constexpr uint32_t HOST = 0xFFFFFFFF;

pid_t g_child = -1;
uint16_t g_port = 0;

// Runs the simulated probe in a child process and reads its port back through a pipe.
bool StartProbeProcess()
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    g_child = fork();
    if (g_child == 0)
    {
        close(fds[0]);
        CSimProbeServer server{ProbeSimConfig{}};
        std::string error;
        uint16_t port = server.Start(error) ? server.TcpPort() : 0;
        [[maybe_unused]] ssize_t n = write(fds[1], &port, sizeof port);
        close(fds[1]);
        pause(); // until the parent ends it
        _exit(0);
    }
    close(fds[1]);
    const bool ok = g_child > 0 && read(fds[0], &g_port, sizeof g_port) == sizeof g_port && g_port != 0;
    close(fds[0]);
    return ok;
}

void StopProbeProcess()
{
    if (g_child > 0)
    {
        kill(g_child, SIGTERM);
        waitpid(g_child, nullptr, 0);
    }
}

CPairedTimes g_reads;
double g_halCpu = 0, g_rawCpu = 0;
int64_t g_sideReads = 0;

// Reads through the target-access object against raw reads, a block of each in turn.
void BM_ReadsAgainstRaw(benchmark::State& state)
{
    constexpr int kBlock = 100;
    CProbeConnection connection;
    ProbeLinkSettings settings;
    settings.serverPort = g_port;
    connection.SetLinkSettings(settings);
    CRawMaintReader raw(g_port);
    if (!connection.Connect(0, 0x7F000001) || !raw.IsOpen())
    {
        state.SkipWithError("cannot connect");
        return;
    }
    CRioHal& hal = *CRioHal::GetInstance();
    hal.SetConnection(&connection);
    uint32_t word = 0;
    bool ok = true;
    const auto block = [&](double& cpu, auto read)
    {
        const double start = ThreadCpuSeconds();
        for (int i = 0; i < kBlock && ok; ++i)
            ok = read();
        cpu += ThreadCpuSeconds() - start;
    };
    for (auto _ : state)
    {
        state.SetIterationTime(g_reads.Pair(
            [&] { block(g_halCpu, [&] { return hal.MaintRead(0, HOST, 0, 0x60, &word, 1, 4, 0) == 0; }); },
            [&] { block(g_rawCpu, [&] { return raw.Read(); }); }));
        g_sideReads += kBlock;
        if (!ok)
        {
            state.SkipWithError("read failed");
            break;
        }
    }
    hal.SetConnection(nullptr);
}
} // namespace

BENCHMARK(BM_ReadsAgainstRaw)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(4.0);

int main(int argc, char** argv)
{
    if (!StartProbeProcess())
    {
        std::fprintf(stderr, "cannot start the simulated probe\n");
        StopProbeProcess();
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopProbeProcess();
    const double ratio = g_reads.MedianRatio();
    if (ratio > 0 && g_rawCpu > 0)
        std::printf(
            "maintenance reads through CRioHal / raw round trips: %.2f of the raw rate (goal at least "
            "0.95); the client's processor time per read: %.1f us against %.1f us raw\n",
            1 / ratio, g_halCpu / double(g_sideReads) * 1e6, g_rawCpu / double(g_sideReads) * 1e6);
    return 0;
}
