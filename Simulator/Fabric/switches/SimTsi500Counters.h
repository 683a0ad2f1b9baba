#pragma once

#include <cstdint>

class CSimPE;

// The inbound traffic counters of a Tsi500 port (10914h + 20000h per port): data words, packets, then
// read requests of priority 0 to 3 and write requests of priority 0 to 3. They run free and wrap at
// 32 bits; writes are ignored.
class CSimTsi500Counters
{
public:
    explicit CSimTsi500Counters(uint32_t ulNumPorts) : m_ulNumPorts(ulNumPorts) {}

    bool Read(CSimPE& pe, uint32_t ulOffset, uint32_t* pulValue) const;
    bool Write(uint32_t ulOffset) const;

private:
    static constexpr uint32_t kBase = 0x10914;
    static constexpr uint32_t kStride = 0x20000;
    static constexpr uint32_t kWords = 10;

    bool Locate(uint32_t ulOffset, uint32_t& port, uint32_t& word) const;

    uint32_t m_ulNumPorts;
};
