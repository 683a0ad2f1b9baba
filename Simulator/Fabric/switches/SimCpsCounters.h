#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CSimPE;

// The per-port performance counters of an IDT CPS switch at F40000h + 100h per port: each counts its
// event from the port's traffic and clears when read. On the Gen2 switches a port counts only while
// bit 26 of its Port Operation register (F40004h) is set.
class CSimCpsCounters
{
public:
    CSimCpsCounters(uint32_t ulNumPorts, bool bGen2) : m_bGen2(bGen2), m_enabled(ulNumPorts, !bGen2) {}

    // A counter register: its value (cleared by the read). False for any other register.
    bool Read(CSimPE& pe, uint32_t ulOffset, uint32_t* pulValue);
    // Notes a Port Operation write; never takes the write itself (the register stays plain storage).
    void Write(CSimPE& pe, uint32_t ulOffset, uint32_t ulValue);

private:
    static constexpr uint32_t kBase = 0xF40000;
    static constexpr uint32_t kStride = 0x100;
    static constexpr uint32_t kOperation = 0x04;
    static constexpr uint32_t kCountersEnable = 0x04000000;

    bool Counter(uint32_t ulOffset, uint32_t& port, uint32_t& word) const;
    uint64_t Events(CSimPE& pe, uint32_t port, uint32_t word) const;

    bool m_bGen2;
    std::vector<bool> m_enabled;
    std::map<std::pair<uint32_t, uint32_t>, uint64_t> m_readAt; // (port, word) -> events at the last read
};
