/*
 * Models the Tsi500 as one route table per ingress port, packed as nibbles in 32-bit words, plus
 * read-only views of link state and traffic. Register accesses go to the two counter blocks first
 * and then to the switch's own registers; false hands the access back to the caller. RoutePort
 * looks up the same words that register writes store, so a route change takes effect at the next
 * lookup.
 */
#include "SimTsi500Switch.h"

#include "Tsi57xRegisters.h"

namespace
{
constexpr uint32_t kWords = Tsi57xReg::Tsi500TableEntries / Tsi57xReg::Tsi500EntriesPerWord;
}

CSimTsi500Switch::CSimTsi500Switch(const SimPEConfig& config)
    : m_ulNumPorts(config.ulNumPorts),
      m_tables(config.ulNumPorts, std::vector<uint32_t>(kWords, Tsi57xReg::Tsi500AllDiscard)),
      m_counters(config.ulNumPorts), m_errors(config.ulNumPorts)
{
}

// The returned pointer leads into the live table, so Read and Write share this decoding. Null
// means the address belongs to no route word.
uint32_t* CSimTsi500Switch::RouteWord(uint32_t ulOffset)
{
    if (ulOffset < Tsi57xReg::Tsi500RouteBase)
        return nullptr;
    const uint32_t table = (ulOffset - Tsi57xReg::Tsi500RouteBase) / Tsi57xReg::Tsi500PortStride;
    const uint32_t within = (ulOffset - Tsi57xReg::Tsi500RouteBase) % Tsi57xReg::Tsi500PortStride;
    return table < m_ulNumPorts && within < 4 * kWords ? &m_tables[table][within / 4] : nullptr;
}

bool CSimTsi500Switch::Read(CSimPE& pe, uint32_t ulOffset, uint32_t ulIngressPort, uint32_t* pulValue)
{
    (void)ulIngressPort;
    if (m_counters.Read(pe, ulOffset, pulValue) || m_errors.Read(pe, ulOffset, pulValue))
        return true;
    // The subtraction may wrap for a lower address, but the comparison with the base comes first
    // in the condition below, so a wrapped value is never used.
    const uint32_t state = ulOffset - Tsi57xReg::Tsi500PortStateBase;
    if (ulOffset >= Tsi57xReg::Tsi500PortStateBase && state % Tsi57xReg::Tsi500PortStride == 0 &&
        state / Tsi57xReg::Tsi500PortStride < m_ulNumPorts)
    {
        const bool trained = pe.Port(state / Tsi57xReg::Tsi500PortStride).bTrained;
        return *pulValue = trained ? Tsi57xReg::Tsi500TrainedMask : 0, true;
    }
    if (uint32_t* word = RouteWord(ulOffset))
        return *pulValue = *word, true;
    return false;
}

bool CSimTsi500Switch::Write(CSimPE& pe, uint32_t ulOffset, uint32_t ulValue, uint32_t ulIngressPort)
{
    (void)pe, (void)ulIngressPort;
    if (m_counters.Write(ulOffset) || m_errors.Write(ulOffset))
        return true;
    if (uint32_t* word = RouteWord(ulOffset))
        return *word = ulValue, true;
    return false;
}

std::optional<int32_t> CSimTsi500Switch::RoutePort(const CSimPE& pe, uint32_t ulDestID, bool bLargeIDs,
                                                   uint32_t ulIngressPort) const
{
    (void)pe, (void)bLargeIDs;
    if (ulIngressPort >= m_ulNumPorts || ulDestID >= Tsi57xReg::Tsi500TableEntries)
        return -1;
    const uint32_t word = m_tables[ulIngressPort][ulDestID / Tsi57xReg::Tsi500EntriesPerWord];
    // With eight IDs per word, destination 10 is in word 1, bits 11..8.
    const uint32_t nibble = (word >> (4 * (ulDestID % Tsi57xReg::Tsi500EntriesPerWord))) & 0xF;
    return nibble < m_ulNumPorts && nibble < Tsi57xReg::Tsi500Discard ? static_cast<int32_t>(nibble) : -1;
}
