#include "SimProbe.h"

#include "RioRegisters.h"
#include "SimHostRegisters.h"
#include "SimProbeHandlers.h"

namespace
{
// The host's identity registers, so that a client reading them sees the same PE the server names.
void FillIdentity(CSimHostRegisters& host, const ServerInfoRecord& info, uint16_t assemblyId)
{
    host.SetRegister(RioReg::DeviceIdentity, uint32_t{info.deviceId} << 16 | info.vendorId);
    host.SetRegister(RioReg::AssemblyIdentity, uint32_t{assemblyId} << 16 | 0x006A); // a probe
    host.SetRegister(RioReg::PEFeatures, RioReg::FeatProcessor);
    host.SetRegister(RioReg::BaseDeviceID, (uint32_t{info.smallDestId} & RioReg::BaseDeviceIDSmallMask)
                                                   << RioReg::BaseDeviceIDSmallShift |
                                               info.largeDestId);
}
} // namespace

CSimProbe::CSimProbe(const ProbeSimConfig& config)
    : m_config(config), m_host(std::make_shared<CSimHostRegisters>()), m_target(m_host),
      m_flash(config.assemblyId)
{
    FillIdentity(*m_host, m_config.info, m_config.assemblyId);
}

CSimProbe::~CSimProbe() = default;

void CSimProbe::SetTarget(std::shared_ptr<CSimMaintTarget> target)
{
    std::lock_guard guard(m_lock);
    m_target = target ? std::move(target) : m_host;
}

std::shared_ptr<CSimMaintTarget> CSimProbe::Target() const
{
    std::lock_guard guard(m_lock);
    return m_target;
}

SimReply CSimProbe::Handle(uint32_t type, const std::vector<uint8_t>& body)
{
    {
        std::lock_guard guard(m_lock);
        m_requestTypes.Push(type);
    }
    const SimHandler handler = FindSimHandler(type);
    SimReply reply = handler ? handler(*this, body) : SimReply{};
    SimFault fault;
    if (m_faults.Take(type, fault))
        ApplySimFault(fault, type, reply);
    return reply;
}

std::vector<uint32_t> CSimProbe::RequestTypes() const
{
    std::lock_guard guard(m_lock);
    return m_requestTypes.Items();
}

uint64_t CSimProbe::RequestCount() const
{
    std::lock_guard guard(m_lock);
    return m_requestTypes.Total();
}
