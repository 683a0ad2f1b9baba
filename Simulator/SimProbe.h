#pragma once

#include "ProbeSimConfig.h"
#include "SimByteSpace.h"
#include "SimFaults.h"
#include "SimProbeFlash.h"
#include "SimRecentLog.h"
#include "SimReply.h"
#include "SimTraffic.h"
#include "SimTrafficGenerator.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CSimHostRegisters;
class CSimMaintTarget;

// The simulated probe's server logic, free of sockets: one handler per message type answers a
// request from the configuration and the maintenance target.
class CSimProbe
{
public:
    explicit CSimProbe(const ProbeSimConfig& config);
    ~CSimProbe();

    SimReply Handle(uint32_t type, const std::vector<uint8_t>& body);

    const ProbeSimConfig& Config() const { return m_config; }
    std::shared_ptr<CSimMaintTarget> Target() const;
    // The host's registers, also when a fabric model has replaced them as the target.
    CSimHostRegisters& HostRegisters() { return *m_host; }
    void SetTarget(std::shared_ptr<CSimMaintTarget> target);

    CSimByteSpace& Memory() { return m_memory; }
    // The flash regions of the probe's model and the sparse flash around them.
    CSimProbeFlash& ProbeFlash() { return m_flash; }
    CSimByteSpace& Flash() { return m_flash.Sparse(); }
    // What NREAD and the writes reach.
    CSimByteSpace& RioMemory() { return m_rioMemory; }
    CSimTraffic& Traffic() { return m_traffic; }
    CSimTrafficGenerator& Generator() { return m_generator; }
    // Faults to show, per request type.
    CSimFaults& Faults() { return m_faults; }

    // Types of the recent requests received, in order.
    std::vector<uint32_t> RequestTypes() const;
    // All requests received, each one round trip.
    uint64_t RequestCount() const;

private:
    ProbeSimConfig m_config;
    std::shared_ptr<CSimHostRegisters> m_host;
    std::shared_ptr<CSimMaintTarget> m_target;
    CSimByteSpace m_memory;
    CSimProbeFlash m_flash;
    CSimByteSpace m_rioMemory;
    CSimTraffic m_traffic;
    CSimTrafficGenerator m_generator;
    CSimFaults m_faults;
    mutable std::mutex m_lock;
    CSimRecentLog<uint32_t> m_requestTypes;
};
