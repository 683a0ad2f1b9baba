// tarnwick-probe-info: connects to a probe's server over TCP, asks who it is and prints the host's
// identity and the server's capabilities.
#include "ProbeConnection.h"
#include "ProbeMessageType.h"
#include "ProbeProtocol.h"
#include "ProbeToolOptions.h"
#include "ServerCaps.h"
#include "ServerInfoRecord.h"
#include "StatusText.h"

#include <cstdio>
#include <string>

namespace
{
const char kUsage[] = "usage: tarnwick-probe-info [--address A] [--port N]\n"
                      "  --address A  the server's IPv4 address (default 127.0.0.1)\n"
                      "  --port N     the server's port (default: the ProbeServerPort setting, 15000)\n";

void PrintInfo(const ServerInfoRecord& info)
{
    std::printf("Host device ID     %04Xh\n", info.deviceId);
    std::printf("Host vendor ID     %04Xh\n", info.vendorId);
    std::printf("Destination ID     %02Xh", info.smallDestId & 0xFFu);
    if (info.largeDestIdPresent)
        std::printf(" (16-bit %04Xh)", info.largeDestId);
    std::printf("\nLocal ports        %u\n", info.numLocalPorts);
    std::printf("Interface version  %08X\n", info.interfaceVersion);
    std::printf("Server version     %u.%u\n", info.serverMajor, info.serverMinor);
    std::printf("Driver version     %u.%u\n", info.driverMajor, info.driverMinor);
}

void PrintCaps(const CServerCaps& caps)
{
    std::printf("Capabilities       %03Xh\n", caps.Flags());
    for (const CServerCaps::Capability& c : CServerCaps::Table())
        if (c.text && caps.Has(c.bit))
            std::printf("  %s\n", c.text);
}

// The server forgets a client that says goodbye.
void SayGoodbye(CProbeProtocol& protocol, CProbeConnection& connection)
{
    protocol.SendHeader(MSG_DISCONNECT, 0);
    connection.Shutdown();
    connection.Disconnect();
}
} // namespace

int main(int argc, char** argv)
{
    ProbeToolOptions options;
    if (!ParseProbeToolOptions(argc, argv, false, options))
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    CProbeConnection connection;
    if (!ConnectProbeTool(options, connection))
        return 1;

    CProbeProtocol protocol(connection);
    ServerInfoRecord info;
    uint32_t mask = 0;
    const int32_t status = protocol.GetServerInfo(info, mask);
    if (status != 0)
    {
        std::fprintf(stderr, "Unable to get the server information.\n\n%s\n",
                     StatusCodeToText(status).c_str());
        connection.Disconnect();
        return 1;
    }
    CServerCaps::GetInstance().Decode(mask, info.interfaceVersion);
    std::printf("Tarnwick server at %s:%u\n", options.address.c_str(),
                ProbeToolLinkSettings(options).serverPort);
    PrintInfo(info);
    PrintCaps(CServerCaps::GetInstance());
    SayGoodbye(protocol, connection);
    return 0;
}
