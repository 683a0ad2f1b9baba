/*
 * Reads the probe link settings from the user's stored values, one field at a time, starting from
 * a default-constructed struct. A stored value that fails its check leaves that field at its
 * default, so Read has no failure to report.
 */
#include "ProbeLinkSettings.h"

#include "SettingsStore.h"

#include <arpa/inet.h>

#include <string>

namespace
{
const char kSection[] = "Preferences";

// A server or search port must be a real one; a local port of 0 takes any free port.
uint16_t ReadPort(const char* name, uint16_t defaultPort, bool zeroAllowed)
{
    // Kept at 32 bits until checked: a stored 65536 gives defaultPort, where an early cast would
    // have made it 0.
    const uint32_t value = ReadRegDword(kSection, name, defaultPort, HIVE_USER);
    return (value >= 1 || zeroAllowed) && value <= 0xFFFF ? static_cast<uint16_t>(value) : defaultPort;
}
} // namespace

ProbeLinkSettings ProbeLinkSettings::Read()
{
    ProbeLinkSettings settings;
    settings.serverPort = ReadPort("ProbeServerPort", settings.serverPort, false);
    settings.localUdpPort = ReadPort("ProbeLocalUdpPort", settings.localUdpPort, true);
    settings.searchPort = ReadPort("ProbeSearchPort", settings.searchPort, false);
    settings.searchReplyPort = ReadPort("ProbeSearchReplyPort", settings.searchReplyPort, false);

    std::string text;
    ReadRegString(kSection, "ProbeBroadcastAddress", "255.255.255.255", text, HIVE_USER);
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) == 1)
        settings.broadcastAddress = ntohl(address.s_addr);
    return settings;
}
