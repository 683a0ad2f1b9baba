#include "ProbeLinkSettings.h"

#include "SettingsStore.h"

#include <arpa/inet.h>

#include <string>

namespace
{
const char kSection[] = "Preferences";

uint16_t ReadPort(const char* name, uint16_t defaultPort)
{
    const uint32_t value = ReadRegDword(kSection, name, defaultPort, HIVE_USER);
    return value >= 1 && value <= 0xFFFF ? static_cast<uint16_t>(value) : defaultPort;
}
} // namespace

ProbeLinkSettings ProbeLinkSettings::Read()
{
    ProbeLinkSettings settings;
    settings.serverPort = ReadPort("ProbeServerPort", settings.serverPort);
    settings.localUdpPort = ReadPort("ProbeLocalUdpPort", settings.localUdpPort);
    settings.searchPort = ReadPort("ProbeSearchPort", settings.searchPort);
    settings.searchReplyPort = ReadPort("ProbeSearchReplyPort", settings.searchReplyPort);

    std::string text;
    ReadRegString(kSection, "ProbeBroadcastAddress", "255.255.255.255", text, HIVE_USER);
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) == 1)
        settings.broadcastAddress = ntohl(address.s_addr);
    return settings;
}
