#pragma once

#include "SimFamily.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class CSimPE;

// The packet generation and capture (PGC) logic and the packet comparators of an IDT CPS Gen2 switch.
// Per port a PGC control register at 100100h + 10h per port (bit 10 first word, 11 last word, 12
// generate, 13 capture, 14 read the capture, 15 received, 16 send) and its data register 4 after it;
// PGC mode is bit 28 of Device Control (F2000Ch). Four comparators per port of ten words at E40000h +
// 100h per port + 28h each (the value of packet bits 0-159, then the mask); bit 9 + k of the port's
// Port Operation register traces matches of comparator k to the trace port (Device Control bits 1-5),
// bit 13 + k filters them, while Device Control bit 15 is set. Matches are counted in the port's traffic.
class CSimCpsPacketGen
{
public:
    explicit CSimCpsPacketGen(uint32_t numPorts);

    bool Read(uint32_t offset, uint32_t* value);
    // A PGC or comparator register takes the write (true); Device Control and Port Operation are only
    // noted, staying plain storage.
    bool Write(uint32_t offset, uint32_t value);

    std::optional<SimInjectedPacket> TakeInjected();
    // A packet entering the port: counts the comparators' matches and traces them; true when filtered.
    bool Inspect(CSimPE& pe, uint32_t port, const std::vector<uint8_t>& image);
    // A packet routed out of the port: the capture takes it when armed (true).
    bool Capture(uint32_t port, const std::vector<uint8_t>& image);
    // Packets the comparators copied to the trace port.
    uint64_t Traced() const { return m_traced; }
    uint32_t TracePort() const { return (m_deviceControl >> 1) & 0x1F; }

private:
    struct Port
    {
        uint32_t control = 0;
        std::optional<uint32_t> data; // written since the last control write
        std::vector<uint32_t> transmit;
        std::vector<uint32_t> captured;
        size_t readAt = 0;
        uint32_t operation = 0;
        std::array<std::array<uint32_t, 10>, 4> comparators{};
    };

    bool PgcRegister(uint32_t offset, uint32_t& port, bool& data) const;
    bool ComparatorWord(uint32_t offset, uint32_t& port, uint32_t& comparator, uint32_t& word) const;
    void WriteControl(uint32_t port, Port& p, uint32_t value);
    bool Matches(const Port& p, uint32_t comparator, const std::vector<uint8_t>& image) const;

    std::vector<Port> m_ports;
    uint32_t m_deviceControl = 0;
    std::vector<SimInjectedPacket> m_injected;
    uint64_t m_traced = 0;
};
