#include "DiscoverCommand.h"

#include "FabricDiscovery.h"
#include "FabricTable.h"
#include "HalConnection.h"
#include "ProbeConnection.h"
#include "ProbeToolOptions.h"
#include "StatusText.h"
#include "UserPrompt.h"

#include <string>

namespace
{
const char kUsage[] = "usage: tarnwick-discover [--address A] [--port N] [--enumerate] [--scan IDS]\n"
                      "  --address A  the server's IPv4 address (default 127.0.0.1)\n"
                      "  --port N     the server's port (default: the ProbeServerPort setting, 15000)\n"
                      "  --enumerate  hand out destination IDs (host 1, then from 5 in steps of 1)\n"
                      "  --scan IDS   destination IDs to try, hexadecimal, comma-separated (5,6,7), where\n"
                      "               a PE does not answer to the probe's own ID FFh\n"
                      "IDs are 16-bit (probe ID FFFFh) when the DefaultDestIDSize setting is 16.\n";

int Walk(const ProbeToolOptions& options, std::FILE* out)
{
    CFabricDiscovery discovery;
    const int32_t status = discovery.Run(options.enumerate, options.scanIds);
    std::fprintf(out, "Fabric behind %s:%u (%s)\n", options.address.c_str(),
                 ProbeToolLinkSettings(options).serverPort, options.enumerate ? "enumerated" : "discovered");
    PrintFabricTable(discovery.Network(), out);
    std::fflush(out);
    if (status == 0)
        return 0;
    ShowMessage("Unable to discover the fabric.\n\n" + StatusCodeToText(status), MB_OK | MB_ICONERROR);
    return 1;
}
} // namespace

int RunDiscoverCommand(int argc, char** argv, std::FILE* out)
{
    ProbeToolOptions options;
    if (!ParseProbeToolOptions(argc, argv, true, options))
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    CProbeConnection connection;
    if (!ConnectProbeTool(options, connection))
        return 1;
    CHalConnection hal(connection);
    return Walk(options, out);
}
