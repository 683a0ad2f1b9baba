#include "SimProbeFlash.h"

#include "StatusCodes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// Probe 1: everything in one 256 KiB flash at B0000000h; the boot loader is reached through address
// high FFFFFFFFh.
constexpr uint32_t kP1Bootloader = 0xB0000000, kP1BootloaderSize = 0x1000;
constexpr uint32_t kP1Server = 0xB0001000, kP1ServerSize = 0x3E000;
constexpr uint32_t kP1Settings = 0xB003F000, kP1SettingsSector = 0x1000; // the block opens the last sector
// Probe 2.x: the boot loader (2.1) through high FFFF0051h, servers in 16 KiB pieces (high: piece
// number, low: piece count, bit 29 for the second server), settings at FFFFFFFFh:FFFFFFFFh.
constexpr uint32_t kP21BootloaderHigh = 0xFFFF0051, kP2BootloaderSize = 0x40000;
constexpr uint32_t kP2Piece = 0x4000, kP2ServerSize = 0x800000, kServer2Bit = 0x20000000;

void PutText(std::vector<uint8_t>& block, size_t at, const char* text)
{
    std::memcpy(block.data() + at, text, std::strlen(text));
}
} // namespace

CSimProbeFlash::CSimProbeFlash(uint16_t assemblyId)
    : m_assemblyId(assemblyId), m_bootloader(assemblyId == 1 ? kP1BootloaderSize : kP2BootloaderSize, 0xFF),
      m_server(assemblyId == 1 ? kP1ServerSize : kP2ServerSize, 0xFF), m_server2(kP2ServerSize, 0xFF),
      m_settings(FactorySettings())
{
    if (assemblyId == 1)
        m_settings.resize(kP1SettingsSector, 0xFF);
}

std::vector<uint8_t> CSimProbeFlash::FactorySettings()
{
    std::vector<uint8_t> block(kSettingsSize, 0);
    block[2] = 2;
    PutText(block, 4, "192.168.1.50");
    PutText(block, 20, "255.255.255.0");
    PutText(block, 36, "0.0.0.0");
    PutText(block, 52, "probe.local");
    PutText(block, 116, "tarnwick-probe");
    PutText(block, 180, "192.168.1.1");
    const uint8_t mac[6] = {0x00, 0x0A, 0x35, 0x00, 0x01, 0x22};
    std::memcpy(block.data() + 196, mac, 6);
    block[205] = block[209] = 0x01;
    block[206] = block[210] = 0x01;
    uint16_t sum = 0;
    for (size_t i = 2; i < block.size(); ++i)
        sum = uint16_t(sum + block[i]);
    block[0] = uint8_t(sum);
    block[1] = uint8_t(sum >> 8);
    return block;
}

CSimProbeFlash::Place CSimProbeFlash::Locate(uint32_t high, uint32_t low) const
{
    if (m_assemblyId == 1)
    {
        if (high == 0xFFFFFFFF && low == kP1Bootloader)
            return {Region::Bootloader, 0};
        if (high == 0 && low >= kP1Settings && low < kP1Settings + kP1SettingsSector)
            return {Region::Settings, low - kP1Settings};
        if (high == 0 && low >= kP1Server && low < kP1Server + kP1ServerSize)
            return {Region::Server, low - kP1Server};
        return {};
    }
    if (high == 0xFFFFFFFF && low == 0xFFFFFFFF)
        return {Region::Settings, 0};
    if (high == kP21BootloaderHigh && m_assemblyId == 0x201)
        return {Region::Bootloader, low};
    const bool second = (low & kServer2Bit) != 0;
    const uint32_t pieces = low & ~kServer2Bit;
    if (high < pieces && pieces <= kP2ServerSize / kP2Piece && (!second || m_assemblyId == 0x201))
        return {second ? Region::Server2 : Region::Server, high * kP2Piece};
    return {};
}

std::vector<uint8_t>* CSimProbeFlash::Bytes(Region region)
{
    return const_cast<std::vector<uint8_t>*>(std::as_const(*this).Bytes(region));
}

const std::vector<uint8_t>* CSimProbeFlash::Bytes(Region region) const
{
    switch (region)
    {
    case Region::Bootloader:
        return &m_bootloader;
    case Region::Server:
        return &m_server;
    case Region::Server2:
        return &m_server2;
    case Region::Settings:
        return &m_settings;
    case Region::None:
        break;
    }
    return nullptr;
}

int32_t CSimProbeFlash::Read(uint32_t high, uint32_t low, uint32_t count, std::vector<uint8_t>& bytes) const
{
    const Place place = Locate(high, low);
    std::lock_guard guard(m_lock);
    const std::vector<uint8_t>* region = Bytes(place.region);
    if (!region)
    {
        bytes = m_sparse.Read(CSimByteSpace::Address(high, low), count);
        return 0;
    }
    if (place.offset > region->size() || count > region->size() - place.offset)
        return TW_ERR_INVALID_PARAMETER;
    bytes.assign(region->begin() + place.offset, region->begin() + place.offset + count);
    return 0;
}

int32_t CSimProbeFlash::Write(uint32_t high, uint32_t low, const uint8_t* bytes, uint32_t count)
{
    const Place place = Locate(high, low);
    std::lock_guard guard(m_lock);
    std::vector<uint8_t>* region = Bytes(place.region);
    if (!region)
    {
        m_sparse.Write(CSimByteSpace::Address(high, low), bytes, count);
        return 0;
    }
    if (place.offset > region->size() || count > region->size() - place.offset)
        return TW_ERR_INVALID_PARAMETER;
    std::copy(bytes, bytes + count, region->begin() + place.offset);
    return 0;
}

std::vector<uint8_t> CSimProbeFlash::RegionBytes(Region region) const
{
    std::lock_guard guard(m_lock);
    const std::vector<uint8_t>* bytes = Bytes(region);
    return bytes ? *bytes : std::vector<uint8_t>();
}

void CSimProbeFlash::SetRegionBytes(Region region, const std::vector<uint8_t>& bytes)
{
    std::lock_guard guard(m_lock);
    if (std::vector<uint8_t>* target = Bytes(region))
        std::copy_n(bytes.begin(), std::min(bytes.size(), target->size()), target->begin());
}
