#include "ProbeToolOptions.h"

#include "ConnectionKind.h"
#include "ProbeConnection.h"
#include "SettingsStore.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>

namespace
{
bool ParsePort(const char* text, uint16_t& port)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value > 0xFFFF)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// The destination IDs of a scan sequence: at most as many as the enumeration dialog holds, each an ID
// of the size the destination-ID size setting gives.
bool ParseScanIds(const char* text, std::vector<uint32_t>& ids)
{
    constexpr size_t kMaxScanIds = 256;
    const unsigned long largest = GetDefaultDestIDSize() == 16 ? 0xFFFF : 0xFF;
    ids.clear();
    for (const char* at = text;; ++at)
    {
        char* end = nullptr;
        errno = 0;
        const unsigned long id = std::strtoul(at, &end, 16);
        if (errno != 0 || end == at || id > largest || ids.size() == kMaxScanIds)
            return false;
        ids.push_back(static_cast<uint32_t>(id));
        if (*end == '\0')
            return true;
        if (*end != ',')
            return false;
        at = end;
    }
}

bool ParseAddress(const char* text, ProbeToolOptions& options)
{
    in_addr address{};
    if (inet_pton(AF_INET, text, &address) != 1)
        return false;
    options.address = text;
    options.serverAddress = ntohl(address.s_addr);
    return true;
}
} // namespace

bool ParseProbeToolOptions(int argc, char** argv, bool allowDiscovery, ProbeToolOptions& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        if (name == "--enumerate" && allowDiscovery)
            options.enumerate = true;
        else if (i + 1 >= argc)
            return false;
        else if (name == "--scan" && allowDiscovery && ParseScanIds(argv[i + 1], options.scanIds))
            ++i;
        else if (name == "--address" && ParseAddress(argv[i + 1], options))
            ++i;
        else if (name == "--port" && ParsePort(argv[i + 1], options.port))
            ++i;
        else
            return false;
    }
    return true;
}

ProbeLinkSettings ProbeToolLinkSettings(const ProbeToolOptions& options)
{
    ProbeLinkSettings settings = ProbeLinkSettings::Read();
    if (options.port != 0)
        settings.serverPort = options.port;
    return settings;
}

bool ConnectProbeTool(const ProbeToolOptions& options, CProbeConnection& connection)
{
    connection.SetLinkSettings(ProbeToolLinkSettings(options));
    return connection.Connect(CONN_TCP, options.serverAddress);
}
