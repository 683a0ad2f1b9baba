// tarnwick-probesim: the simulated probe on loopback, for a first run and for trying the suite
// without hardware. Options are described in Simulator/README.md and by --help.
#include "FabricMaintTarget.h"
#include "FabricPacketNetwork.h"
#include "FabricParser.h"
#include "SimProbeSerial.h"
#include "SimProbeServer.h"
#include "SimSearchResponder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <pthread.h>
#include <string>
#include <vector>

namespace
{
const char kUsage[] = "usage: tarnwick-probesim [options]\n"
                      "  --address A            listen on IPv4 address A (default 127.0.0.1)\n"
                      "  --tcp-port N           TCP port (default 15000; 0 picks a free one)\n"
                      "  --udp-port N           UDP port (default 15000; 0 picks a free one)\n"
                      "  --search-port N        UDP port of the probe search (default 15001)\n"
                      "  --search-reply-port N  port search answers go to (default 15002)\n"
                      "  --search-status N      status the search answer reports (default 1)\n"
                      "  --no-search            do not answer the probe search\n"
                      "  --interface-version X  interface version, hexadecimal (default 20130405)\n"
                      "  --device-id X          host device ID, hexadecimal (default 80AB)\n"
                      "  --vendor-id X          host vendor ID, hexadecimal (default 0038)\n"
                      "  --dest-id X            host small destination ID, hexadecimal (default FF)\n"
                      "  --large-dest-id X      host large destination ID, hexadecimal; marks it present\n"
                      "  --assembly-id X        probe model: 1 Probe 1, 200 Probe 2.0, 201 Probe 2.1 (default 1)\n"
                      "  --ports N              number of local ports (default 1)\n"
                      "  --server-version M.N   server version (default 2.9)\n"
                      "  --caps X               capability mask, hexadecimal (default 3FF)\n"
                      "  --no-caps-reply        never answer the capability request\n"
                      "  --refuse               refuse TCP connections and ignore UDP requests\n"
                      "  --drop-after N         after N requests, send half a reply and drop the link\n"
                      "  --delay-ms N           delay every reply by N milliseconds\n"
                      "  --serial               also serve over a pseudo-terminal and print its device\n"
                      "  --fabric FILE          serve the fabric FILE describes\n";

// A fabric description larger than this is not one.
constexpr std::streamsize kMaxFabricBytes = 4 << 20;

bool ParseNumber(const char* text, int base, uint64_t limit, uint64_t& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, base);
    return errno == 0 && end != text && *end == '\0' && value <= limit;
}

struct NumberOption
{
    const char* name;
    int base;
    uint64_t limit;
    void (*apply)(ProbeSimConfig& config, uint64_t value);
};

const NumberOption kNumberOptions[] = {
    {"--tcp-port", 10, 0xFFFF, [](ProbeSimConfig& c, uint64_t v) { c.tcpPort = static_cast<uint16_t>(v); }},
    {"--udp-port", 10, 0xFFFF, [](ProbeSimConfig& c, uint64_t v) { c.udpPort = static_cast<uint16_t>(v); }},
    {"--search-port", 10, 0xFFFF,
     [](ProbeSimConfig& c, uint64_t v) { c.searchPort = static_cast<uint16_t>(v); }},
    {"--search-reply-port", 10, 0xFFFF,
     [](ProbeSimConfig& c, uint64_t v) { c.searchReplyPort = static_cast<uint16_t>(v); }},
    {"--search-status", 10, 0xFF,
     [](ProbeSimConfig& c, uint64_t v) { c.searchStatus = static_cast<uint8_t>(v); }},
    {"--interface-version", 16, 0xFFFFFFFF,
     [](ProbeSimConfig& c, uint64_t v) { c.info.interfaceVersion = static_cast<uint32_t>(v); }},
    {"--device-id", 16, 0xFFFF,
     [](ProbeSimConfig& c, uint64_t v) { c.info.deviceId = static_cast<uint16_t>(v); }},
    {"--vendor-id", 16, 0xFFFF,
     [](ProbeSimConfig& c, uint64_t v) { c.info.vendorId = static_cast<uint16_t>(v); }},
    {"--dest-id", 16, 0xFF,
     [](ProbeSimConfig& c, uint64_t v) { c.info.smallDestId = static_cast<uint16_t>(v); }},
    {"--large-dest-id", 16, 0xFFFF,
     [](ProbeSimConfig& c, uint64_t v)
     {
         c.info.largeDestId = static_cast<uint16_t>(v);
         c.info.largeDestIdPresent = 1;
     }},
    {"--assembly-id", 16, 0xFFFF,
     [](ProbeSimConfig& c, uint64_t v) { c.assemblyId = static_cast<uint16_t>(v); }},
    {"--ports", 10, 256,
     [](ProbeSimConfig& c, uint64_t v) { c.info.numLocalPorts = static_cast<uint32_t>(v); }},
    {"--caps", 16, 0xFFFFFFFF,
     [](ProbeSimConfig& c, uint64_t v) { c.capabilityMask = static_cast<uint32_t>(v); }},
    {"--drop-after", 10, 0x7FFFFFFF,
     [](ProbeSimConfig& c, uint64_t v) { c.dropAfterRequests = static_cast<int32_t>(v); }},
    {"--delay-ms", 10, 600000,
     [](ProbeSimConfig& c, uint64_t v) { c.replyDelayMs = static_cast<uint32_t>(v); }},
};

bool ParseServerVersion(const char* value, ProbeSimConfig& config)
{
    unsigned major = 0, minor = 0;
    char rest = 0;
    if (std::sscanf(value, "%u.%u%c", &major, &minor, &rest) != 2 || major > 255 || minor > 255)
        return false;
    config.info.serverMajor = static_cast<uint8_t>(major);
    config.info.serverMinor = static_cast<uint8_t>(minor);
    return true;
}

// Applies one option that takes a value; false when the option or its value is not understood.
bool ApplyOption(const std::string& name, const char* value, ProbeSimConfig& config)
{
    if (name == "--address")
    {
        config.address = value;
        return true;
    }
    if (name == "--server-version")
        return ParseServerVersion(value, config);
    for (const NumberOption& option : kNumberOptions)
    {
        uint64_t number = 0;
        if (name == option.name)
        {
            if (!ParseNumber(value, option.base, option.limit, number))
                return false;
            option.apply(config, number);
            return true;
        }
    }
    return false;
}

bool ParseArguments(int argc, char** argv, ProbeSimConfig& config, bool& serial, bool& search,
                    std::string& fabricFile)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        if (name == "--fabric" && i + 1 < argc)
            fabricFile = argv[++i];
        else if (name == "--no-caps-reply")
            config.answerCapabilities = false;
        else if (name == "--serial")
            serial = true;
        else if (name == "--no-search")
            search = false;
        else if (name == "--refuse")
            config.refuseConnections = true;
        else if (i + 1 >= argc || !ApplyOption(name, argv[++i], config))
        {
            std::fprintf(stderr, "tarnwick-probesim: bad option %s\n%s", name.c_str(), kUsage);
            return false;
        }
    }
    return true;
}
// The maintenance target of the fabric in the file; null with a message when it cannot be read.
std::shared_ptr<CFabricMaintTarget> LoadFabric(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    auto fabric = std::make_shared<CSimFabric>();
    fabric->SetTraceLimit(0); // nobody reads it here, and the program serves for hours
    std::string error = "cannot be opened";
    if (in.is_open())
    {
        std::string text(static_cast<size_t>(kMaxFabricBytes) + 1, '\0');
        in.read(text.data(), kMaxFabricBytes + 1);
        text.resize(static_cast<size_t>(in.gcount()));
        if (text.size() > static_cast<size_t>(kMaxFabricBytes))
            error = "is too large";
        else if (CFabricParser::Parse(text, *fabric, error))
            return std::make_shared<CFabricMaintTarget>(fabric);
    }
    std::fprintf(stderr, "tarnwick-probesim: fabric %s: %s\n", path.c_str(), error.c_str());
    return nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    ProbeSimConfig config;
    config.tcpPort = config.udpPort = 15000;
    config.searchPort = 15001;
    bool serial = false;
    bool search = true;
    std::string fabricFile;
    if (!ParseArguments(argc, argv, config, serial, search, fabricFile))
        return 2;
    std::shared_ptr<CFabricMaintTarget> fabric;
    if (!fabricFile.empty() && !(fabric = LoadFabric(fabricFile)))
        return 2;

    // Block the stop signals before the server thread starts, so that only sigwait sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    CSimProbeServer server(config);
    if (fabric)
        CFabricPacketNetwork::Attach(server.Probe(), fabric);
    std::string error;
    if (!server.Start(error))
    {
        std::fprintf(stderr, "tarnwick-probesim: %s\n", error.c_str());
        return 1;
    }
    std::printf("tcp-port %u\nudp-port %u\n", server.TcpPort(), server.UdpPort());
    // The search port is a fixed one that another probe may hold: without it the probe still serves.
    CSimSearchResponder responder(server.Probe());
    if (search && !responder.Start(error))
        std::fprintf(stderr, "tarnwick-probesim: %s; the probe search is not answered\n", error.c_str());
    else if (search)
        std::printf("search-port %u\n", responder.Port());
    // The serial line is a probe of its own: it shares the configuration, not the state.
    CSimProbeSerial line(config);
    if (fabric)
        CFabricPacketNetwork::Attach(line.Probe(), fabric);
    if (serial && !line.Start(error))
    {
        std::fprintf(stderr, "tarnwick-probesim: %s\n", error.c_str());
        return 1;
    }
    if (serial)
        std::printf("serial %s\n", line.DevicePath().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    line.Stop();
    responder.Stop();
    server.Stop();
    return 0;
}
