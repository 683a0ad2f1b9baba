#include "ProbeSettingsBlock.h"

#include "StringPrintf.h"

#include <cstring>

namespace
{
constexpr size_t kChecksum = 0, kMarker = 2, kDhcp = 3, kIp = 4, kMask = 20, kFixedIp = 36, kDomain = 52,
                 kHost = 116, kGateway = 180, kMac = 196, kSpeed = 204, kSmall = 205, kLarge = 206,
                 kSmall2 = 209, kLarge2 = 210;
constexpr size_t kIpField = 16, kNameField = 64;
constexpr uint8_t kMarkerValue = 2;

std::string GetText(const std::vector<uint8_t>& block, size_t at, size_t size)
{
    const auto* text = reinterpret_cast<const char*>(block.data() + at);
    return std::string(text, strnlen(text, size));
}

void PutText(std::vector<uint8_t>& block, size_t at, size_t size, const std::string& text)
{
    std::memcpy(block.data() + at, text.data(), std::min(text.size(), size - 1));
}

uint16_t GetLe16(const std::vector<uint8_t>& block, size_t at)
{
    return uint16_t(block[at] | block[at + 1] << 8);
}

void PutLe16(std::vector<uint8_t>& block, size_t at, uint16_t value)
{
    block[at] = uint8_t(value);
    block[at + 1] = uint8_t(value >> 8);
}
} // namespace

uint16_t SettingsBlockChecksum(const uint8_t* block)
{
    uint16_t sum = 0;
    for (size_t i = 2; i < ProbeSettings::kBlockSize; ++i)
        sum = uint16_t(sum + block[i]);
    return sum;
}

SettingsBlockState DecodeSettingsBlock(const std::vector<uint8_t>& block, ProbeSettings& settings)
{
    if (block.size() < ProbeSettings::kBlockSize)
        return SettingsBlockState::BadChecksum;
    settings.checksum = GetLe16(block, kChecksum);
    settings.dhcp = block[kDhcp] != 0;
    settings.ipAddress = GetText(block, kIp, kIpField);
    settings.ipMask = GetText(block, kMask, kIpField);
    settings.gateway = GetText(block, kGateway, kIpField);
    settings.hostName = GetText(block, kHost, kNameField);
    std::memcpy(settings.mac.data(), block.data() + kMac, settings.mac.size());
    settings.speed = block[kSpeed];
    settings.smallDevId = block[kSmall];
    settings.largeDevId = GetLe16(block, kLarge);
    if (settings.checksum != SettingsBlockChecksum(block.data()))
        return SettingsBlockState::BadChecksum;
    return block[kMarker] == kMarkerValue ? SettingsBlockState::Valid : SettingsBlockState::BadMarker;
}

std::vector<uint8_t> EncodeSettingsBlock(const ProbeSettings& settings, const std::string& domainName)
{
    std::vector<uint8_t> block(ProbeSettings::kBlockSize, 0);
    block[kMarker] = kMarkerValue;
    block[kDhcp] = settings.dhcp ? 1 : 0;
    PutText(block, kIp, kIpField, settings.ipAddress);
    PutText(block, kMask, kIpField, settings.ipMask);
    PutText(block, kFixedIp, kIpField, "0.0.0.0");
    PutText(block, kDomain, kNameField, domainName);
    PutText(block, kHost, kNameField, settings.hostName);
    PutText(block, kGateway, kIpField, settings.gateway);
    std::memcpy(block.data() + kMac, settings.mac.data(), settings.mac.size());
    block[kSpeed] = settings.speed;
    block[kSmall] = block[kSmall2] = settings.smallDevId;
    PutLe16(block, kLarge, settings.largeDevId);
    PutLe16(block, kLarge2, settings.largeDevId);
    PutLe16(block, kChecksum, SettingsBlockChecksum(block.data()));
    return block;
}

std::string SpeedText(uint8_t code)
{
    static const char* const kTexts[] = {"3.125 Gbps", "2.5 Gbps", "1.25 Gbps", "5.0 Gbps"};
    return code < 4 ? kTexts[code] : "";
}

std::vector<std::string> SettingsLogLines(const ProbeSettings& s)
{
    return {
        "  Updated settings:",
        StringPrintf("    CheckSum: %04x", s.checksum),
        std::string("    DHCP: ") + (s.dhcp ? "Yes" : "No"),
        "    IP Address: " + s.ipAddress,
        "    IP Mask: " + s.ipMask,
        "    Host Name: " + s.hostName,
        "    Gateway IP: " + s.gateway,
        StringPrintf("    MAC: %02x:%02x:%02x:%02x:%02x:%02x", s.mac[0], s.mac[1], s.mac[2], s.mac[3],
                     s.mac[4], s.mac[5]),
        "    RIO Speed: " + SpeedText(s.speed),
        StringPrintf("    Small DevID: %02X", s.smallDevId),
        StringPrintf("    Large DevID: %04X", s.largeDevId),
    };
}
