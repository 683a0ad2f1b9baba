#pragma once

#include "SimFabric.h"
#include "SimMaintTarget.h"

// Puts a simulated fabric behind the simulated probe: the probe's maintenance requests land in it.
// The probe's request record carries no ID-size flag, so destination IDs above FFh count as 16-bit ones.
class CSimFabricTarget : public CSimMaintTarget
{
public:
    explicit CSimFabricTarget(CSimFabric* fabric = nullptr) : m_fabric(fabric) {}

    void SetFabric(CSimFabric* fabric) { m_fabric = fabric; }

    int32_t Read(const Address& a, uint32_t offset, uint32_t size, uint32_t& value) override
    {
        return m_fabric ? m_fabric->MaintRead(a.localPort, a.destinationId, a.hopCount, offset, &value, 1,
                                              size, 4, Large(a))
                        : CSimFabric::kLostPacketStatus;
    }
    int32_t Write(const Address& a, uint32_t offset, uint32_t size, uint32_t value) override
    {
        return m_fabric ? m_fabric->MaintWrite(a.localPort, a.destinationId, a.hopCount, offset, &value, 1,
                                               size, 4, Large(a))
                        : CSimFabric::kLostPacketStatus;
    }

private:
    static bool Large(const Address& a) { return a.destinationId > 0xFF && a.destinationId != 0xFFFFFFFF; }
    CSimFabric* m_fabric;
};
