/*
 * Decodes an address to a port and one of nine counters, then reads that count from the port's
 * traffic record. Nothing is stored here, so a write is only claimed, not applied.
 */
#include "SimTsi500ErrorCounters.h"

#include "SimPE.h"

bool CSimTsi500ErrorCounters::Locate(uint32_t ulOffset, uint32_t& port, uint32_t& counter) const
{
    if (ulOffset < kRetryBase || ulOffset % 4 != 0)
        return false;
    port = (ulOffset - kRetryBase) / kStride;
    // Folds the address back into port 0's block: 3090Ch gives port 1 and 1090Ch, the inbound CRC
    // counter.
    const uint32_t within = (ulOffset - kRetryBase) % kStride + kRetryBase;
    if (within >= kRetryBase && within < kRetryBase + 4 * kBuffers)
        counter = (within - kRetryBase) / 4;
    else if (within == kInboundCrc)
        counter = kBuffers;
    else
        return false;
    return port < m_ulNumPorts;
}

bool CSimTsi500ErrorCounters::Read(CSimPE& pe, uint32_t ulOffset, uint32_t* pulValue) const
{
    uint32_t port = 0, counter = 0;
    if (!Locate(ulOffset, port, counter))
        return false;
    const SimPortTraffic& t = pe.Port(port).traffic;
    // Only the low 16 bits survive, so a count of 10002h reads as 00020000h.
    const uint64_t count = counter == kBuffers ? t.rxCrcErrors : counter < 4 ? t.txCrcRetries[counter] : 0;
    *pulValue = static_cast<uint32_t>(count & 0xFFFF) << 16;
    return true;
}

bool CSimTsi500ErrorCounters::Write(uint32_t ulOffset) const
{
    uint32_t port = 0, counter = 0;
    return Locate(ulOffset, port, counter);
}
