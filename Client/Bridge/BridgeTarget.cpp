#include "BridgeTarget.h"

#include "BridgeRoute.h"
#include "ConnectionKind.h"
#include "NetworkModel.h"
#include "ProbeConnection.h"
#include "RioHal.h"

namespace
{
constexpr uint32_t kStride = 4;
constexpr uint32_t kPriority = 2;
} // namespace

CBridgeTarget::CBridgeTarget(CRioHal& hal, const CNetworkModel& model, Flag connected, Flag useRoutingTables)
    : m_hal(hal), m_model(model), m_connected(std::move(connected)),
      m_useRoutingTables(std::move(useRoutingTables))
{
}

void CBridgeTarget::SetTarget(const CPEPrimitive* pe)
{
    m_targetId = pe ? pe->UniqueID : std::string();
    m_node = pe ? pe->GetID() : -1;
}

CPEPrimitive* CBridgeTarget::Target() const
{
    return m_targetId.empty() ? nullptr : m_model.ActivePEs.FindByUniqueIDText(m_targetId);
}

bool CBridgeTarget::Address()
{
    CPEPrimitive* target = Target();
    return target && CBridgeRoute::SetUp(m_hal, m_model, *target, m_connected(), m_useRoutingTables(),
                                         m_destId, m_hopCount);
}

bool CBridgeTarget::IsLocal() const
{
    return m_destId == CBridgeRoute::kLocalDestId;
}

bool CBridgeTarget::IsLocalPcie()
{
    const CProbeConnection* connection = m_hal.GetConnection();
    return connection && connection->IsConnected() && connection->GetKind() == CONN_PCIE && Address() &&
           IsLocal();
}

std::string CBridgeTarget::DriverWindowRefusal()
{
    const CProbeConnection* connection = m_hal.GetConnection();
    if (!connection || !connection->IsConnected() || connection->GetKind() != CONN_PCIE)
        return "This feature is only available when connected via PCIe.";
    if (!IsLocalPcie())
        return "This feature is only available when accessing Node 1.";
    return {};
}

bool CBridgeTarget::Read(uint32_t offset, uint32_t* words, uint32_t count)
{
    return Address() &&
           m_hal.MaintRead(0, m_destId, m_hopCount, offset, words, count, kStride, kPriority) == 0;
}

bool CBridgeTarget::Write(uint32_t offset, const uint32_t* words, uint32_t count)
{
    return Address() &&
           m_hal.MaintWrite(0, m_destId, m_hopCount, offset, words, count, kStride, kPriority) == 0;
}

bool CBridgeTarget::LargeIds() const
{
    return m_hal.GetUseLongDestIDs();
}
