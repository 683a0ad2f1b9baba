/*
 * Turns the argument list into a TarnwickCommandLine in one pass and stops at the first argument
 * it cannot take. On failure error holds the reason and out keeps what was read so far, so out
 * counts only after a true result.
 */
#include "TarnwickCommandLine.h"

#include <arpa/inet.h>
#include <strings.h>

#include <charconv>

namespace
{
bool IsSwitch(const std::string& arg, const char* name)
{
    return (arg[0] == '/' || arg[0] == '-') && strcasecmp(arg.c_str() + 1, name) == 0;
}

// "A:N" with a dotted IPv4 address and a port from 1 to 65535.
bool ParseEndpoint(const std::string& text, uint32_t& address, uint16_t& port)
{
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return false;
    in_addr parsed{};
    if (inet_pton(AF_INET, text.substr(0, colon).c_str(), &parsed) != 1)
        return false;
    unsigned value = 0;
    const char* begin = text.data() + colon + 1;
    const char* end = text.data() + text.size();
    // Requiring next to reach end refuses "80x"; an empty port or a sign already fails in
    // from_chars.
    const auto [next, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || next != end || value == 0 || value > 0xFFFF)
        return false;
    address = ntohl(parsed.s_addr);
    port = static_cast<uint16_t>(value);
    return true;
}
} // namespace

const char* TarnwickCommandLine::Usage()
{
    return "usage: tarnwick [--tcp A:N | --udp A:N] [map.twm]\n"
           "  --tcp A:N   connect at start to the probe server at IPv4 address A, port N, over TCP\n"
           "  --udp A:N   the same over UDP\n"
           "  map.twm     the network map to open\n";
}

bool TarnwickCommandLine::Parse(const std::vector<std::string>& args, TarnwickCommandLine& out,
                                std::string& error)
{
    out = TarnwickCommandLine{};
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg.empty())
            continue;
        // The registration switches are tested before the map path, or "/RegServer" would be taken
        // for a file.
        if (IsSwitch(arg, "RegServer"))
            out.registerServer = true;
        else if (IsSwitch(arg, "UnregServer"))
            out.unregisterServer = true;
        else if (arg == "--help" || arg == "-h")
            out.help = true;
        else if (arg == "--tcp" || arg == "--udp")
        {
            if (i + 1 == args.size() || !ParseEndpoint(args[i + 1], out.connectAddress, out.connectPort))
            {
                error = arg + " needs an IPv4 address and a port, as 127.0.0.1:15000";
                return false;
            }
            out.connectDialogKind = arg == "--tcp" ? 3 : 4;
            // Skips the endpoint just read, which would otherwise be taken for a map path.
            ++i;
        }
        else if (arg[0] == '-' || !out.mapPath.empty())
        {
            // Reached by an unknown argument starting with "-" and by a second map path.
            error = "unknown argument: " + arg;
            return false;
        }
        else
            out.mapPath = arg;
    }
    return true;
}
