#include "ProbeInfoCommand.h"

#include "ProbeConnection.h"
#include "ProbeMessageType.h"
#include "ProbeProtocol.h"
#include "ProbeToolOptions.h"
#include "ServerCaps.h"
#include "ServerInfoRecord.h"
#include "StatusText.h"

#include <string>

namespace
{
const char kUsage[] = "usage: tarnwick-probe-info [--address A] [--port N]\n"
                      "  --address A  the server's IPv4 address (default 127.0.0.1)\n"
                      "  --port N     the server's port (default: the ProbeServerPort setting, 15000)\n";

void PrintInfo(std::FILE* out, const ServerInfoRecord& info)
{
    std::fprintf(out, "Host device ID     %04Xh\n", info.deviceId);
    std::fprintf(out, "Host vendor ID     %04Xh\n", info.vendorId);
    std::fprintf(out, "Destination ID     %02Xh", info.smallDestId & 0xFFu);
    if (info.largeDestIdPresent)
        std::fprintf(out, " (16-bit %04Xh)", info.largeDestId);
    std::fprintf(out, "\nLocal ports        %u\n", info.numLocalPorts);
    std::fprintf(out, "Interface version  %08X\n", info.interfaceVersion);
    std::fprintf(out, "Server version     %u.%u\n", info.serverMajor, info.serverMinor);
    std::fprintf(out, "Driver version     %u.%u\n", info.driverMajor, info.driverMinor);
}

void PrintCaps(std::FILE* out, const CServerCaps& caps)
{
    std::fprintf(out, "Capabilities       %03Xh\n", caps.Flags());
    for (const CServerCaps::Capability& c : CServerCaps::Table())
        if (c.text && caps.Has(c.bit))
            std::fprintf(out, "  %s\n", c.text);
}

// The server forgets a client that says goodbye.
void SayGoodbye(CProbeProtocol& protocol, CProbeConnection& connection)
{
    protocol.SendHeader(MSG_DISCONNECT, 0);
    connection.Shutdown();
    connection.Disconnect();
}
} // namespace

int RunProbeInfoCommand(int argc, char** argv, std::FILE* out, std::FILE* err, uint32_t replyTimeoutMs)
{
    ProbeToolOptions options;
    if (!ParseProbeToolOptions(argc, argv, false, options))
    {
        std::fputs(kUsage, err);
        return 2;
    }
    CProbeConnection connection;
    if (!ConnectProbeTool(options, connection))
        return 1;

    CProbeProtocol protocol(connection);
    protocol.SetReplyTimeout(static_cast<int32_t>(replyTimeoutMs / 1000),
                             static_cast<int32_t>(replyTimeoutMs % 1000 * 1000));
    ServerInfoRecord info;
    uint32_t mask = 0;
    const int32_t status = protocol.GetServerInfo(info, mask);
    if (status != 0)
    {
        std::fprintf(err, "Unable to get the server information.\n\n%s\n", StatusCodeToText(status).c_str());
        connection.Disconnect();
        return 1;
    }
    CServerCaps::GetInstance().Decode(mask, info.interfaceVersion);
    std::fprintf(out, "Tarnwick server at %s:%u\n", options.address.c_str(),
                 ProbeToolLinkSettings(options).serverPort);
    PrintInfo(out, info);
    PrintCaps(out, CServerCaps::GetInstance());
    SayGoodbye(protocol, connection);
    return 0;
}
