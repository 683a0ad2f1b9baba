// Single-word maintenance reads through the target-access object against a raw ping-pong of the same
// request and reply sizes, both over TCP loopback to the same simulated probe in a child process. The
// protocol should reach at least 0.95 of the raw rate.
#include "ByteOrder.h"
#include "FrameHeader.h"
#include "ProbeCodec.h"
#include "ProbeConnection.h"
#include "RioHal.h"
#include "SimProbeServer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t HOST = 0xFFFFFFFF;

pid_t g_child = -1;
uint16_t g_port = 0;

// Keeps each benchmark's rate so that the ratio can be printed after the table.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const auto found = run.counters.find("reads/s");
            if (found != run.counters.end())
                rates[run.benchmark_name()] = found->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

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

void ThroughRioHal(benchmark::State& state)
{
    CProbeConnection connection;
    ProbeLinkSettings settings;
    settings.serverPort = g_port;
    connection.SetLinkSettings(settings);
    if (!connection.Connect(0, 0x7F000001))
    {
        state.SkipWithError("cannot connect");
        return;
    }
    CRioHal& hal = *CRioHal::GetInstance();
    hal.SetConnection(&connection);
    uint32_t word = 0;
    for (auto _ : state)
        if (hal.MaintRead(0, HOST, 0, 0x60, &word, 1, 4, 0) != 0)
            state.SkipWithError("read failed");
    hal.SetConnection(nullptr);
    state.counters["reads/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Receives exactly count bytes with blocking reads; false when the link is lost.
bool ReceiveAll(int fd, uint8_t* buffer, size_t count)
{
    size_t got = 0;
    while (got < count)
    {
        const ssize_t n = recv(fd, buffer + got, count - got, 0);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// The same exchange on a plain blocking socket: the same request and reply bytes in the same pieces
// (header, then fixed part; reply header, fixed reply header, data), with nothing else around them.
void RawPingPong(benchmark::State& state)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(g_port);
    address.sin_addr.s_addr = htonl(0x7F000001);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        state.SkipWithError("cannot connect");
        return;
    }
    MaintRequest r;
    r.addr.destId = HOST;
    r.offset = 0x60;
    r.wordCount = 1;
    const std::vector<uint8_t> body = EncodeMaintRead(r);
    const auto header = EncodeProbeHeader(3, static_cast<uint32_t>(body.size()));
    uint8_t replyHeader[8], replyFixed[48], data[4];
    for (auto _ : state)
    {
        send(fd, header.data(), header.size(), MSG_NOSIGNAL);
        send(fd, body.data(), body.size(), MSG_NOSIGNAL);
        if (!ReceiveAll(fd, replyHeader, sizeof replyHeader) ||
            !ReceiveAll(fd, replyFixed, sizeof replyFixed) || !ReceiveAll(fd, data, sizeof data))
        {
            state.SkipWithError("link lost");
            break;
        }
    }
    close(fd);
    state.counters["reads/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

// Repeated and interleaved, so that both sides see the same load on a shared machine; the ratio is
// taken of the medians.
BENCHMARK(RawPingPong)->MinTime(0.5)->Repetitions(8)->UseRealTime();
BENCHMARK(ThroughRioHal)->MinTime(0.5)->Repetitions(8)->UseRealTime();

int main(int argc, char** argv)
{
    if (!StartProbeProcess())
    {
        std::fprintf(stderr, "cannot start the simulated probe\n");
        StopProbeProcess();
        return 1;
    }
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    StopProbeProcess();
    const double raw = reporter.rates["RawPingPong/min_time:0.500/repeats:8/real_time_median"];
    const double hal = reporter.rates["ThroughRioHal/min_time:0.500/repeats:8/real_time_median"];
    if (raw > 0)
        std::printf("maintenance reads through CRioHal / raw ping-pong: %.2f (goal at least 0.95)\n", hal / raw);
    return 0;
}
