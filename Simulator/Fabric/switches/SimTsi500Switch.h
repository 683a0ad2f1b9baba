#pragma once

#include "SimFamily.h"
#include "SimPE.h"
#include "SimTsi500Counters.h"
#include "SimTsi500ErrorCounters.h"

#include <cstdint>
#include <vector>

// A parallel Tsi500: a port state register and a nibble route table per port.
class CSimTsi500Switch : public CSimFamily
{
public:
    explicit CSimTsi500Switch(const SimPEConfig& config);

    bool Read(CSimPE& pe, uint32_t ulOffset, uint32_t ulIngressPort, uint32_t* pulValue) override;
    bool Write(CSimPE& pe, uint32_t ulOffset, uint32_t ulValue, uint32_t ulIngressPort) override;
    std::optional<int32_t> RoutePort(const CSimPE& pe, uint32_t ulDestID, bool bLargeIDs,
                                     uint32_t ulIngressPort) const override;

private:
    uint32_t* RouteWord(uint32_t ulOffset);

    uint32_t m_ulNumPorts;
    std::vector<std::vector<uint32_t>> m_tables; // per port, eight IDs per word
    CSimTsi500Counters m_counters;
    CSimTsi500ErrorCounters m_errors;
};
