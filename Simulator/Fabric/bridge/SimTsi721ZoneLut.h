#pragma once

#include <array>
#include <cstdint>

// The outbound zone lookup table of a simulated Tsi721, behind its command register (41300h) and three
// data words (41304h to 4130Ch): a command with bit 16 (go) moves the zone ((window << 3) | zone) into
// the data words when bit 17 is set, else the data words into the zone. The command reads busy for the
// next few reads after it is written, or for ever while busy sticks.
class CSimTsi721ZoneLut
{
public:
    static constexpr uint32_t kCommand = 0x41300;
    static constexpr uint32_t kData = 0x41304;
    static constexpr uint32_t kBusy = 1u << 16;

    bool Read(uint32_t ulOffset, uint32_t* pulValue);
    bool Write(uint32_t ulOffset, uint32_t ulValue);
    void SetBusyReads(uint32_t reads) { m_busyReads = reads; }
    void SetBusyStuck(bool stuck) { m_stuck = stuck; }

private:
    std::array<std::array<uint32_t, 3>, 64> m_zones{};
    std::array<uint32_t, 3> m_data{};
    uint32_t m_command = 0;
    uint32_t m_busyLeft = 0;
    uint32_t m_busyReads = 2;
    bool m_stuck = false;
};
