/*
 * Answers reads of the Tsi500 inbound counters straight from the port's live traffic record, so
 * there is no counter state here to reset or keep in step. Read and Write share one address
 * decoder, and an address it rejects returns false so that the caller can try its other registers.
 */
#include "SimTsi500Counters.h"

#include "SimPE.h"

bool CSimTsi500Counters::Locate(uint32_t ulOffset, uint32_t& port, uint32_t& word) const
{
    if (ulOffset < kBase || (ulOffset - kBase) % kStride >= 4 * kWords || ulOffset % 4 != 0)
        return false;
    // Offset 30918h lies 20004h past the base, which gives port 1, word 1.
    port = (ulOffset - kBase) / kStride;
    word = (ulOffset - kBase) % kStride / 4;
    return port < m_ulNumPorts;
}

bool CSimTsi500Counters::Read(CSimPE& pe, uint32_t ulOffset, uint32_t* pulValue) const
{
    uint32_t port = 0, word = 0;
    if (!Locate(ulOffset, port, word))
        return false;
    const SimPortTraffic& t = pe.Port(port).traffic;
    uint64_t count = 0;
    if (word == 0)
        count = SimPortTraffic::Sum(t.rxWords);
    else if (word == 1)
        count = SimPortTraffic::Sum(t.rxPackets);
    else if (word < 6)
        count = t.rxPackets[word - 2] - t.rxWrites[word - 2];
    else
        count = t.rxWrites[word - 6];
    *pulValue = static_cast<uint32_t>(count);
    return true;
}

bool CSimTsi500Counters::Write(uint32_t ulOffset) const
{
    uint32_t port = 0, word = 0;
    return Locate(ulOffset, port, word);
}
