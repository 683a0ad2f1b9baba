#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CSimFabric;

// Streams of packets between endpoints of a simulated fabric at rates a test sets. Time is the clock
// seam's: whenever the fabric is accessed the flows are brought up to the present, each packet
// following the switches' routing tables from its source's port 0 and counted in the ports it passes
// (packets and words in and out per priority, acknowledgements), or as dropped where the table
// discards it or the next link is down.
class CSimTrafficFlows
{
public:
    struct Flow
    {
        uint32_t sourcePE = 0;
        uint32_t destID = 0;
        bool largeIDs = false;
        double packetsPerSecond = 0;
        uint32_t packetBytes = 32; // whole packet, header included
        uint32_t priority = 0;
        int64_t destPE = -1; // when set, the destination is that PE's base ID at the time
        bool writes = true;  // write requests, else read requests
    };

    // Returns the flow's id.
    uint32_t Start(const Flow& flow, uint64_t nowMs);
    void SetRate(uint32_t id, double packetsPerSecond, uint64_t nowMs);
    void Stop(uint32_t id);
    bool Empty() const { return m_flows.empty(); }
    // A congested input port: for every packet it takes it first refuses this many on average with a
    // retry control symbol (0 for none).
    void SetRetries(uint32_t pe, uint32_t port, double perPacket);
    // A noisy input port: of every packet it takes this many on average arrive first with a CRC error,
    // are refused and sent again (0 for none).
    void SetCrcErrors(uint32_t pe, uint32_t port, double perPacket);
    // Sends what every flow has sent since the last advance.
    void Advance(CSimFabric& fabric, uint64_t nowMs);

private:
    struct Running
    {
        Flow flow;
        uint64_t startMs = 0;
        uint64_t sent = 0; // packets sent since startMs
    };

    void Send(CSimFabric& fabric, const Flow& flow, uint64_t packets);
    uint64_t Retries(uint32_t pe, uint32_t port, uint64_t packets);
    uint64_t CrcErrors(uint32_t pe, uint32_t port, uint64_t packets);

    struct Congestion
    {
        double perPacket = 0;
        double owed = 0; // the fraction of a retry carried to the next packets
    };

    std::map<uint32_t, Running> m_flows;
    // What is due of a share of packets per port, carrying fractions over to the next packets.
    static uint64_t Due(std::map<std::pair<uint32_t, uint32_t>, Congestion>& shares, uint32_t pe,
                        uint32_t port, uint64_t packets);

    std::map<std::pair<uint32_t, uint32_t>, Congestion> m_congestion;
    std::map<std::pair<uint32_t, uint32_t>, Congestion> m_crcErrors;
    uint32_t m_nextId = 1;
};
