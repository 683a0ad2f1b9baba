#pragma once

#include <cstdint>

class CSimPE;

// The link error counters of a Tsi500 port block (20000h per port), counted in bits 31..16: the
// outbound retries on CRC error of each of the eight buffers (10808h + 4 per buffer; buffer b carries
// priority b, buffers 4 to 7 stay 0) and the inbound CRC errors (1090Ch). Writes are ignored.
class CSimTsi500ErrorCounters
{
public:
    explicit CSimTsi500ErrorCounters(uint32_t ulNumPorts) : m_ulNumPorts(ulNumPorts) {}

    bool Read(CSimPE& pe, uint32_t ulOffset, uint32_t* pulValue) const;
    bool Write(uint32_t ulOffset) const;

private:
    static constexpr uint32_t kStride = 0x20000;
    static constexpr uint32_t kRetryBase = 0x10808;
    static constexpr uint32_t kBuffers = 8;
    static constexpr uint32_t kInboundCrc = 0x1090C;

    // The port and which counter (0-7 a buffer, 8 the inbound CRC errors).
    bool Locate(uint32_t ulOffset, uint32_t& port, uint32_t& counter) const;

    uint32_t m_ulNumPorts;
};
