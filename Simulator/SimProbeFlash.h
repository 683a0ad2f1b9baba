#pragma once

#include "SimByteSpace.h"

#include <cstdint>
#include <mutex>
#include <vector>

// The simulated probe's flash as its server keeps it: the regions of the probe's model (boot loader,
// server, second server, the 212-byte settings block, on Probe 1 at the start of the last 4 KiB sector), each
// reached through the addresses the configuration tool uses, and a sparse space for every other address. A
// write that would run past its region is refused whole. Erased flash reads as FFh; the settings block starts
// as a valid one.
class CSimProbeFlash
{
public:
    enum class Region
    {
        None, // not a region: the sparse space
        Bootloader,
        Server,
        Server2,
        Settings,
    };
    static constexpr uint32_t kSettingsSize = 212;

    // assemblyId: the probe's Assembly Identity (0001h Probe 1, 0200h Probe 2.0, 0201h Probe 2.1).
    explicit CSimProbeFlash(uint16_t assemblyId);

    // 0, or TW_ERR_INVALID_PARAMETER for an access past its region's end.
    int32_t Read(uint32_t high, uint32_t low, uint32_t count, std::vector<uint8_t>& bytes) const;
    int32_t Write(uint32_t high, uint32_t low, const uint8_t* bytes, uint32_t count);

    // A region's bytes as they stand (for tests), and the space outside the regions.
    std::vector<uint8_t> RegionBytes(Region region) const;
    void SetRegionBytes(Region region, const std::vector<uint8_t>& bytes);
    CSimByteSpace& Sparse() { return m_sparse; }

    // The block a probe comes with: static address 192.168.1.50/24, gateway 192.168.1.1, host
    // "tarnwick-probe", 3.125 Gbps, device IDs 01h and 0001h, with its checksum and marker.
    static std::vector<uint8_t> FactorySettings();

private:
    struct Place
    {
        Region region = Region::None;
        uint32_t offset = 0;
    };
    Place Locate(uint32_t high, uint32_t low) const;
    std::vector<uint8_t>* Bytes(Region region);
    const std::vector<uint8_t>* Bytes(Region region) const;

    uint16_t m_assemblyId;
    mutable std::mutex m_lock;
    std::vector<uint8_t> m_bootloader;
    std::vector<uint8_t> m_server;
    std::vector<uint8_t> m_server2;
    std::vector<uint8_t> m_settings;
    CSimByteSpace m_sparse{0xFF};
};
