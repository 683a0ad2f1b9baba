#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The probe's network settings as its 212-byte flash block holds them (numbers little-endian): checksum
// (16-bit sum of bytes 2-211) at 0, format marker 2 at 2, DHCP at 3, texts of 16 bytes for the IP
// address (4), mask (20), a fixed "0.0.0.0" (36) and the gateway (180), the default domain name (52,
// 64 bytes) and the host name (116, 64 bytes), the MAC at 196, the speed code at 204, the small device
// ID at 205 and 209 and the large one at 206 and 210.
struct ProbeSettings
{
    static constexpr size_t kBlockSize = 212;
    static constexpr size_t kHostNameMax = 63;

    bool dhcp = false;
    std::string ipAddress;
    std::string ipMask;
    std::string gateway;
    std::string hostName;
    std::array<uint8_t, 6> mac{};
    uint8_t speed = 0; // 0 3.125 Gbps, 1 2.5 Gbps, 2 1.25 Gbps, 3 5.0 Gbps
    uint8_t smallDevId = 0;
    uint16_t largeDevId = 0;
    uint16_t checksum = 0; // as read, or as written
};

// Why a block read from the probe does not count as valid.
enum class SettingsBlockState
{
    Valid,
    BadChecksum,
    BadMarker,
};

uint16_t SettingsBlockChecksum(const uint8_t* block);
// Reads block (at least 212 bytes); every text only from within its field.
SettingsBlockState DecodeSettingsBlock(const std::vector<uint8_t>& block, ProbeSettings& settings);
// A fresh block: zeroes, the fields, the fixed texts (domainName at 52), marker 2, checksum last.
std::vector<uint8_t> EncodeSettingsBlock(const ProbeSettings& settings, const std::string& domainName);
// "3.125 Gbps", "2.5 Gbps", "1.25 Gbps", "5.0 Gbps"; "" for another code.
std::string SpeedText(uint8_t code);
// The log lines of written settings, from "  Updated settings:" on.
std::vector<std::string> SettingsLogLines(const ProbeSettings& settings);
