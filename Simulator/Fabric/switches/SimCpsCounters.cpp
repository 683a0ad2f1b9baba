/*
 * Derives the counter registers from port traffic totals that only grow, by remembering the total
 * at the last read and returning the difference. Counter decodes an offset, Events picks the total
 * behind it, and Read moves the mark. Write follows the enable bit and resets the marks when
 * counting starts, so the traffic totals themselves are not touched.
 */
#include "SimCpsCounters.h"

#include "SimPE.h"

bool CSimCpsCounters::Counter(uint32_t ulOffset, uint32_t& port, uint32_t& word) const
{
    if (ulOffset < kBase || ulOffset >= kBase + kStride * m_enabled.size())
        return false;
    port = (ulOffset - kBase) / kStride;
    word = (ulOffset - kBase) % kStride;
    // Offset F40118h gives port 1, word 18h. Words 54h to 60h are a gap and are refused.
    return word >= 0x10 && word <= 0xCC && word % 4 == 0 && (word < 0x54 || word > 0x60);
}

// What each counter counts. NACKs, TTL and CRC drops and the other virtual
// channels count nothing here.
uint64_t CSimCpsCounters::Events(CSimPE& pe, uint32_t port, uint32_t word) const
{
    const SimPortTraffic& t = pe.Port(port).traffic;
    if (!m_bGen2)
        switch (word)
        {
        case 0x10:
            return t.txAcks;
        case 0x18:
            return SimPortTraffic::Sum(t.rxPackets);
        case 0x1C:
            return SimPortTraffic::Sum(t.txPackets);
        default:
            return 0;
        }
    switch (word)
    {
    case 0x10:
        return t.txAcks;
    case 0x18:
        return t.txRetries;
    case 0x1C:
        return SimPortTraffic::Sum(t.txPackets);
    case 0x20:
    case 0x24:
    case 0x28:
    case 0x2C:
        return t.traceMatches[(word - 0x20) / 4];
    case 0x30:
    case 0x34:
    case 0x38:
    case 0x3C:
        return t.filterMatches[(word - 0x30) / 4];
    case 0x40:
        return t.rxAcks;
    case 0x48:
        return t.rxRetries;
    // Both registers show the same total but keep separate marks, so reading one does not clear
    // the other.
    case 0x4C:
    case 0x50:
        return SimPortTraffic::Sum(t.rxPackets);
    case 0x64:
        return t.rxDropped;
    case 0x68:
        return t.txDropped;
    default:
        return 0;
    }
}

bool CSimCpsCounters::Read(CSimPE& pe, uint32_t ulOffset, uint32_t* pulValue)
{
    uint32_t port = 0, word = 0;
    if (!Counter(ulOffset, port, word))
        return false;
    const uint64_t events = Events(pe, port, word);
    // A mark not yet set starts at 0, so the first read returns everything so far. The mark moves
    // even while the port is disabled and the read gives 0.
    uint64_t& at = m_readAt[{port, word}];
    *pulValue = m_enabled[port] ? static_cast<uint32_t>(events - at) : 0;
    at = events;
    return true;
}

void CSimCpsCounters::Write(CSimPE& pe, uint32_t ulOffset, uint32_t ulValue)
{
    if (!m_bGen2 || ulOffset < kBase || ulOffset >= kBase + kStride * m_enabled.size() ||
        (ulOffset - kBase) % kStride != kOperation)
        return;
    const uint32_t port = (ulOffset - kBase) / kStride;
    const bool on = (ulValue & kCountersEnable) != 0;
    // Counting starts afresh when the enable bit is set.
    if (on && !m_enabled[port])
        for (uint32_t word = 0x10; word <= 0xCC; word += 4)
            m_readAt[{port, word}] = Events(pe, port, word);
    // Setting the bit again while it is on keeps the counts, since only the change from off to on
    // resets the marks.
    m_enabled[port] = on;
}
