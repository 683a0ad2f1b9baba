/*
 * Derives the programmable counters from the running totals in each port's traffic record instead
 * of counting packets itself. Each counter stores a value and the event total at the moment that
 * value was set, and a read adds the events since then. Whatever changes a value or its event
 * selection must therefore also take a new event total.
 */
#include "SimTsi57xCounters.h"

#include "SimPE.h"

namespace
{
// Counter 0: unicast packets in, every priority; 1-4: unicast packets in of priority 0-3; 5: data words in.
constexpr std::array<uint32_t, 3> kResetControl = {0xF0011001, 0x20014001, 0x8001F004};
} // namespace

CSimTsi57xCounters::CSimTsi57xCounters(uint32_t ulNumPorts) : m_ports(ulNumPorts)
{
    for (Port& port : m_ports)
        port.control = kResetControl;
}

// The index check matters as much as the port check: port 1's control register 13120h, tried
// against the counter base 13040h, gives port 0, index 56, and is rejected.
bool CSimTsi57xCounters::Locate(uint32_t ulOffset, uint32_t base, uint32_t count, uint32_t& port,
                                uint32_t& index) const
{
    if (ulOffset < base || ulOffset % 4 != 0)
        return false;
    port = (ulOffset - base) / kStride;
    index = (ulOffset - base) % kStride / 4;
    return port < m_ports.size() && index < count;
}

// Counter 3, for example, takes the low half of control word 1, which is 4001h at reset: event 1,
// inbound, priority 2 only.
uint16_t CSimTsi57xCounters::Setup(const Port& port, int counter) const
{
    const uint32_t control = port.control[counter / 2];
    return static_cast<uint16_t>(counter % 2 == 0 ? control >> 16 : control & 0xFFFF);
}

// The events a counter's set-up selects, counted since reset.
uint64_t CSimTsi57xCounters::Events(CSimPE& pe, uint32_t port, int counter) const
{
    const uint16_t setup = Setup(m_ports[port], counter);
    const SimPortTraffic& t = pe.Port(port).traffic;
    const bool out = (setup & 0x0100) != 0;
    const uint32_t priorities = (setup >> 12) & 0xF;
    switch (setup & 7)
    {
    case 0: // unicast request packets
    case 1: // unicast packets
        return SimPortTraffic::Sum(out ? t.txPackets : t.rxPackets, priorities);
    case 2: // retry control symbols
        return out ? t.txRetries : t.rxRetries;
    case 3: // control symbols
        return out ? t.txAcks + t.txRetries : t.rxAcks + t.rxRetries;
    case 4: // unicast data words
        return SimPortTraffic::Sum(out ? t.txWords : t.rxWords, priorities);
    default: // multicast
        return 0;
    }
}

uint32_t CSimTsi57xCounters::Value(CSimPE& pe, uint32_t port, int counter) const
{
    const Counter& c = m_ports[port].counters[counter];
    // The sum is modulo 2^32: a counter written as FFFFFFFFh reads 1 after two more events.
    return c.value + static_cast<uint32_t>(Events(pe, port, counter) - c.events);
}

bool CSimTsi57xCounters::Read(CSimPE& pe, uint32_t ulOffset, uint32_t* pulValue)
{
    uint32_t port = 0, index = 0;
    if (Locate(ulOffset, kCounter, kCounters, port, index))
        return *pulValue = Value(pe, port, static_cast<int>(index)), true;
    if (Locate(ulOffset, kControl, 3, port, index))
        return *pulValue = m_ports[port].control[index], true;
    if (Locate(ulOffset, kDataWords, 1, port, index))
        return *pulValue = static_cast<uint32_t>(SimPortTraffic::Sum(pe.Port(port).traffic.rxWords)), true;
    return false;
}

bool CSimTsi57xCounters::Write(CSimPE& pe, uint32_t ulOffset, uint32_t ulValue)
{
    uint32_t port = 0, index = 0;
    if (Locate(ulOffset, kCounter, kCounters, port, index))
    {
        const int counter = static_cast<int>(index);
        // The current event total becomes the new starting point, so the counter reads back
        // exactly the written value until further events arrive.
        m_ports[port].counters[counter] = {ulValue, Events(pe, port, counter)};
        return true;
    }
    if (Locate(ulOffset, kControl, 3, port, index))
    {
        // Both counters of the pair keep their values across the new set-up.
        const int first = static_cast<int>(index) * 2;
        // Both values must be read before the control word changes, because Value uses the set-up
        // in force. If a counter holds 5 from event total 100 and the old event now stands at 120,
        // it reads 25; should the new event stand at 3000, it is stored as {25, 3000} and still
        // reads 25.
        const uint32_t values[2] = {Value(pe, port, first), Value(pe, port, first + 1)};
        m_ports[port].control[index] = ulValue;
        for (int i = 0; i < 2; ++i)
            m_ports[port].counters[first + i] = {values[i], Events(pe, port, first + i)};
        return true;
    }
    // A write to the data word count is claimed but changes nothing.
    return Locate(ulOffset, kDataWords, 1, port, index);
}
