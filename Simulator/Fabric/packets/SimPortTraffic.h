#pragma once

#include <array>
#include <cstdint>

// What has passed through one port of a simulated PE since reset, per priority where RapidIO packets
// carry one: the traffic flows of the fabric add to it, the families' performance counters count
// from it.
struct SimPortTraffic
{
    std::array<uint64_t, 4> rxPackets{}, txPackets{};
    std::array<uint64_t, 4> rxWords{}, txWords{}; // 32-bit words of whole packets
    std::array<uint64_t, 4> rxWrites{};           // of rxPackets, the write requests
    uint64_t rxAcks = 0, txAcks = 0;              // packet-accepted control symbols
    uint64_t rxRetries = 0, txRetries = 0;
    uint64_t rxDropped = 0, txDropped = 0;
    std::array<uint64_t, 4> traceMatches{}, filterMatches{}; // per packet comparator of the port
    // Packets that arrived with a CRC error (each refused and sent again), and per priority the
    // packets this port sent again because its partner received them with one.
    uint64_t rxCrcErrors = 0;
    std::array<uint64_t, 4> txCrcRetries{};

    static uint64_t Sum(const std::array<uint64_t, 4>& perPriority, uint32_t priorityMask = 0xF)
    {
        uint64_t sum = 0;
        for (uint32_t p = 0; p < 4; ++p)
            if (priorityMask & (1u << p))
                sum += perPriority[p];
        return sum;
    }
};
