/*
 * Turns elapsed time into whole packets and books them in the traffic counters of the ports along
 * a route. Advance works out how many packets a flow has come to owe, and Send walks that batch
 * through the fabric hop by hop. Due turns fractional retry and error shares into whole events on
 * the way. Nothing is queued: a batch crosses its whole route within one call, under the routing
 * tables and link states of that moment.
 */
#include "SimTrafficFlows.h"

#include "SimFabric.h"

#include <cmath>

namespace
{
// Ends the walk when the routing tables form a loop. The packets stay counted at the hops they
// passed and are not booked as dropped.
constexpr uint32_t kMaxHops = 64;
} // namespace

uint32_t CSimTrafficFlows::Start(const Flow& flow, uint64_t nowMs)
{
    const uint32_t id = m_nextId++;
    m_flows[id] = Running{flow, nowMs, 0};
    return id;
}

void CSimTrafficFlows::SetRate(uint32_t id, double packetsPerSecond, uint64_t nowMs)
{
    auto it = m_flows.find(id);
    if (it == m_flows.end())
        return;
    // Rate, start time and sent count change together because Advance compares sent with the total
    // due since startMs. Packets due at the old rate are booked only if Advance ran before this
    // call.
    it->second.flow.packetsPerSecond = packetsPerSecond;
    it->second.startMs = nowMs;
    it->second.sent = 0;
}

void CSimTrafficFlows::Stop(uint32_t id)
{
    m_flows.erase(id);
}

void CSimTrafficFlows::SetRetries(uint32_t pe, uint32_t port, double perPacket)
{
    if (perPacket > 0)
        m_congestion[{pe, port}].perPacket = perPacket;
    else
        m_congestion.erase({pe, port});
}

void CSimTrafficFlows::SetCrcErrors(uint32_t pe, uint32_t port, double perPacket)
{
    if (perPacket > 0)
        m_crcErrors[{pe, port}].perPacket = perPacket;
    else
        m_crcErrors.erase({pe, port});
}

uint64_t CSimTrafficFlows::Retries(uint32_t pe, uint32_t port, uint64_t packets)
{
    return Due(m_congestion, pe, port, packets);
}

uint64_t CSimTrafficFlows::CrcErrors(uint32_t pe, uint32_t port, uint64_t packets)
{
    return Due(m_crcErrors, pe, port, packets);
}

uint64_t CSimTrafficFlows::Due(std::map<std::pair<uint32_t, uint32_t>, Congestion>& shares, uint32_t pe,
                               uint32_t port, uint64_t packets)
{
    auto it = shares.find({pe, port});
    if (it == shares.end())
        return 0;
    // With perPacket 0.25 and batches of 3, the first batch is due 0.75, giving 0 with 0.75 owed;
    // the second is due 1.5, giving 1 with 0.5 owed.
    const double due = it->second.owed + it->second.perPacket * static_cast<double>(packets);
    const double whole = std::floor(due);
    it->second.owed = due - whole;
    return static_cast<uint64_t>(whole);
}

void CSimTrafficFlows::Advance(CSimFabric& fabric, uint64_t nowMs)
{
    for (auto& [id, running] : m_flows)
    {
        // The time test also keeps the unsigned subtraction below from wrapping when the clock is
        // before the start.
        if (nowMs <= running.startMs || running.flow.packetsPerSecond <= 0)
            continue;
        // From the start of the rate, so that rounding never drifts.
        const auto due = static_cast<uint64_t>(std::floor(
            running.flow.packetsPerSecond * static_cast<double>(nowMs - running.startMs) / 1000.0));
        // At 3 packets per second, 500 ms makes 1 due and 1000 ms makes 3, so the second call
        // sends 2.
        if (due > running.sent)
            Send(fabric, running.flow, due - running.sent);
        running.sent = due;
    }
}

void CSimTrafficFlows::Send(CSimFabric& fabric, const Flow& flow, uint64_t packets)
{
    const uint32_t words = (flow.packetBytes + 3) / 4;
    const uint32_t prio = flow.priority & 3;
    // Looked up for each batch, so a flow follows its destination when that PE's base ID changes;
    // a destPE out of range falls back to destID.
    const uint32_t destID = flow.destPE >= 0 && flow.destPE < fabric.NumPEs()
                                ? fabric.PE(static_cast<uint32_t>(flow.destPE)).BaseID(flow.largeIDs)
                                : flow.destID;
    uint32_t pe = flow.sourcePE;
    uint32_t port = 0;
    for (uint32_t hop = 0; hop < kMaxHops; ++hop)
    {
        SimPortTraffic& out = fabric.PE(pe).Port(port).traffic;
        const auto partner = fabric.Partner(pe, port);
        // A dead link drops the batch at the sending port before anything is counted as sent
        // there.
        if (!partner || !fabric.PE(pe).Port(port).bTrained)
        {
            out.txDropped += packets;
            return;
        }
        out.txPackets[prio] += packets;
        out.txWords[prio] += packets * words;
        out.rxAcks += packets;
        CSimPE& next = fabric.PE(partner->first);
        SimPortTraffic& in = next.Port(partner->second).traffic;
        in.rxPackets[prio] += packets;
        in.rxWords[prio] += packets * words;
        if (flow.writes)
            in.rxWrites[prio] += packets;
        in.txAcks += packets;
        // Shares are keyed by the receiving port, and both ends of the link book the same number.
        const uint64_t retries = Retries(partner->first, partner->second, packets);
        in.txRetries += retries;
        out.rxRetries += retries;
        // The error is latched once per batch, however many CRC errors it brought.
        if (const uint64_t errors = CrcErrors(partner->first, partner->second, packets))
        {
            in.rxCrcErrors += errors;
            out.txCrcRetries[prio] += errors;
            next.LatchErrorDetect(partner->second, CSimPE::kErrorDetectPacketCrc);
        }
        if (!next.IsSwitch())
            return;
        // The input port goes along because a switch may hold one table per port. Packets dropped
        // here were already counted as received.
        const int32_t egress = next.RoutePort(destID, flow.largeIDs, partner->second);
        if (egress < 0 || static_cast<uint32_t>(egress) >= next.NumPorts())
        {
            in.rxDropped += packets;
            return;
        }
        pe = partner->first;
        port = static_cast<uint32_t>(egress);
    }
}
