#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CSimPE;

// The six programmable performance counters of each Tsi57x port (13040h + 100h per port + 4 per
// counter), set up in pairs by the control registers at 13020h (even counter in bits 31..16, odd in
// 15..0: event in 2..0, bit 8 outbound, bits 12..15 the priorities counted), and the port's count of
// received data words at 13038h. The counters run free, wrap at 32 bits and keep their value when set
// up anew; a write sets one.
//
// At reset counter 0 counts every inbound packet, counters 1 to 4 the inbound packets of priority 0
// to 3 and counter 5 the inbound data words, which is what the throughput and traffic-efficiency
// monitors read.
class CSimTsi57xCounters
{
public:
    explicit CSimTsi57xCounters(uint32_t ulNumPorts);

    bool Read(CSimPE& pe, uint32_t ulOffset, uint32_t* pulValue);
    bool Write(CSimPE& pe, uint32_t ulOffset, uint32_t ulValue);

private:
    static constexpr uint32_t kStride = 0x100;
    static constexpr uint32_t kControl = 0x13020;
    static constexpr uint32_t kDataWords = 0x13038;
    static constexpr uint32_t kCounter = 0x13040;
    static constexpr int kCounters = 6;

    struct Counter
    {
        uint32_t value = 0;  // at the last set-up or write
        uint64_t events = 0; // the event count then
    };
    struct Port
    {
        std::array<uint32_t, 3> control{};
        std::array<Counter, kCounters> counters{};
    };

    bool Locate(uint32_t ulOffset, uint32_t base, uint32_t count, uint32_t& port, uint32_t& index) const;
    uint16_t Setup(const Port& port, int counter) const;
    uint64_t Events(CSimPE& pe, uint32_t port, int counter) const;
    uint32_t Value(CSimPE& pe, uint32_t port, int counter) const;

    std::vector<Port> m_ports;
};
