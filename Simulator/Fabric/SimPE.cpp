#include "SimPE.h"

#include "RioRegisters.h"

namespace
{
constexpr uint32_t kEF = RioReg::DefaultExtFeaturesPointer;
constexpr uint32_t kLPSerialBlockID = 0x0001;
constexpr uint8_t kDefaultRoute = 0xDE; // route entry: use the default port
constexpr uint32_t kPortRegsBegin = kEF + RioReg::EfPortLinkMaintRequest;

uint32_t DefaultFeatures(const SimPEConfig& c)
{
    uint32_t features = RioReg::FeatExtendedFeatures | (c.bLargeTransport ? RioReg::FeatLargeTransport : 0);
    if (c.bSwitch)
        return features | RioReg::FeatSwitch | RioReg::FeatStandardRouteConfig;
    return features | RioReg::FeatProcessor;
}
} // namespace

CSimPE::CSimPE(const SimPEConfig& config)
    : m_config(config), m_ports(config.ulNumPorts), m_registers(config.presets),
      m_routes(config.bSwitch ? config.ulRouteLimit + 1 : 0, RioReg::RoutePortUnrouted)
{
    if (!m_config.bHasFeatures)
        m_config.ulFeatures = DefaultFeatures(m_config);
    if (const auto it = m_registers.find(RioReg::BaseDeviceID); it != m_registers.end())
        m_ulBaseID = it->second & RioReg::BaseDeviceIDFields;
    m_registers.emplace(RioReg::RouteDefaultPort, RioReg::RoutePortUnrouted);
    m_family = MakeSimFamily(m_config);
    m_bSilent = m_config.bSilent;
    m_wLock = m_config.wLockHolder;
}

uint32_t CSimPE::Stored(uint32_t ulOffset) const
{
    const auto it = m_registers.find(ulOffset);
    return it == m_registers.end() ? 0 : it->second;
}

uint32_t CSimPE::Read(uint32_t ulOffset, uint32_t ulIngressPort)
{
    uint32_t value = 0;
    if (m_family && m_family->Read(*this, ulOffset, ulIngressPort, &value))
        return value;
    if (ReadPortRegister(ulOffset, &value))
        return value;
    switch (ulOffset)
    {
    case RioReg::DeviceIdentity:
        return (uint32_t{m_config.wDeviceID} << 16) | m_config.wVendorID;
    case RioReg::AssemblyIdentity:
        return (uint32_t{m_config.wAssemblyID} << 16) | m_config.wAssemblyVendorID;
    case RioReg::AssemblyInformation:
        return kEF;
    case RioReg::PEFeatures:
        return m_config.ulFeatures;
    case RioReg::SwitchPortInformation:
        return (m_config.ulNumPorts << 8) | (ulIngressPort & 0xFF);
    case RioReg::SwitchRouteTableDestIDLimit:
        return m_config.bSwitch ? m_config.ulRouteLimit : 0;
    case RioReg::BaseDeviceID:
        return m_ulBaseID;
    case RioReg::HostBaseDeviceIDLock:
        return m_wLock;
    case RioReg::RouteConfigDestIDSelect:
        return m_ulRouteSelect;
    case RioReg::RouteConfigPortSelect:
        return ReadRouteSelect();
    case RioReg::MulticastMaskPort:
        return m_ulMaskPort;
    case RioReg::MulticastAssociateSelect:
        return m_ulAssocSelect;
    case RioReg::MulticastAssociateOperations:
        return m_ulAssocOps;
    case kEF:
        return kLPSerialBlockID; // no further extended-features block
    default:
        return Stored(ulOffset);
    }
}

void CSimPE::Write(uint32_t ulOffset, uint32_t ulValue, uint32_t ulIngressPort, uint32_t ulLanes)
{
    if (m_family && m_family->Write(*this, ulOffset, ulValue, ulIngressPort))
        return;
    if (WritePortRegister(ulOffset, ulValue, ulLanes))
        return;
    switch (ulOffset)
    {
    case RioReg::DeviceIdentity:
    case RioReg::AssemblyIdentity:
    case RioReg::AssemblyInformation:
    case RioReg::PEFeatures:
    case RioReg::SwitchPortInformation:
    case RioReg::SwitchRouteTableDestIDLimit:
    case kEF:
        return; // read-only
    case RioReg::BaseDeviceID:
        m_ulBaseID = ulValue & RioReg::BaseDeviceIDFields;
        return;
    case RioReg::HostBaseDeviceIDLock:
        // Free: the writer takes it. Held: only the holder's own ID frees it.
        if (m_config.bLockStuck)
            return;
        if (m_wLock == RioReg::LockFree)
            m_wLock = static_cast<uint16_t>(ulValue);
        else if ((ulValue & 0xFFFF) == m_wLock)
            m_wLock = RioReg::LockFree;
        return;
    case RioReg::RouteConfigDestIDSelect:
        m_ulRouteSelect = ulValue;
        return;
    case RioReg::RouteConfigPortSelect:
        WriteRoutePorts(ulValue);
        return;
    case RioReg::RouteDefaultPort:
        m_registers[ulOffset] = ulValue & 0xFF;
        return;
    case RioReg::MulticastMaskPort:
        MulticastMaskCommand(ulValue);
        return;
    case RioReg::MulticastAssociateSelect:
        m_ulAssocSelect = ulValue;
        return;
    case RioReg::MulticastAssociateOperations:
        MulticastAssocCommand(ulValue);
        return;
    default:
        m_registers[ulOffset] = ulValue;
        return;
    }
}

bool CSimPE::ReadPortRegister(uint32_t ulOffset, uint32_t* pulValue)
{
    if (ulOffset < kPortRegsBegin || ulOffset >= kPortRegsBegin + RioReg::EfPortStride * m_config.ulNumPorts)
        return false;
    SimPortState& port = m_ports[(ulOffset - kPortRegsBegin) / RioReg::EfPortStride];
    switch ((ulOffset - kEF) % RioReg::EfPortStride + RioReg::EfPortLinkMaintRequest)
    {
    case RioReg::EfPortLinkMaintResponse:
        *pulValue = port.ulLinkResponse;
        return true;
    case RioReg::EfPortLocalAckIDStatus:
        *pulValue = port.ulAckIDStatus;
        return true;
    case RioReg::EfPortErrorStatus:
        *pulValue =
            port.ulLatchedErrors | (port.bTrained ? RioReg::ErrStsPortOK : RioReg::ErrStsPortUninitialised);
        return true;
    case RioReg::EfPortControl:
        *pulValue = port.ulControl;
        return true;
    default:
        *pulValue = 0;
        return true;
    }
}

bool CSimPE::WritePortRegister(uint32_t ulOffset, uint32_t ulValue, uint32_t ulLanes)
{
    if (ulOffset < kPortRegsBegin || ulOffset >= kPortRegsBegin + RioReg::EfPortStride * m_config.ulNumPorts)
        return false;
    SimPortState& port = m_ports[(ulOffset - kPortRegsBegin) / RioReg::EfPortStride];
    switch ((ulOffset - kEF) % RioReg::EfPortStride + RioReg::EfPortLinkMaintRequest)
    {
    case RioReg::EfPortLinkMaintRequest:
        // A link partner answers with its expected ackID and an OK link; nothing answers an idle link.
        port.ulLinkResponse =
            port.bTrained
                ? RioReg::LinkRespValid |
                      (((port.ulAckIDStatus >> RioReg::AckIDInboundShift) & RioReg::LinkRespAckIDMask)
                       << RioReg::LinkRespAckIDShift) |
                      RioReg::LinkStatusOK
                : 0;
        return true;
    case RioReg::EfPortLocalAckIDStatus:
    {
        const uint32_t outbound = (ulValue >> RioReg::AckIDOutboundShift) & RioReg::AckIDFieldMask;
        const uint32_t outstanding =
            (ulValue & RioReg::AckIDClearOutstanding)
                ? outbound
                : (port.ulAckIDStatus >> RioReg::AckIDOutstandingShift) & RioReg::AckIDFieldMask;
        port.ulAckIDStatus = (ulValue & (RioReg::AckIDFieldMask << RioReg::AckIDInboundShift)) |
                             (outstanding << RioReg::AckIDOutstandingShift) |
                             (outbound << RioReg::AckIDOutboundShift);
        return true;
    }
    case RioReg::EfPortErrorStatus:
        port.ulLatchedErrors &= ~(ulValue & ulLanes & RioReg::ErrStsWriteToClear & ~port.ulStuckErrors);
        return true;
    case RioReg::EfPortControl:
        port.ulControl = ulValue;
        return true;
    default:
        return true;
    }
}

uint32_t CSimPE::ReadRouteSelect() const
{
    const bool extended = m_ulRouteSelect & RioReg::RouteConfigExtended;
    const uint32_t first = m_ulRouteSelect & 0xFFFF;
    uint32_t value = 0;
    for (uint32_t k = 0; k < (extended ? 4u : 1u); ++k)
    {
        const uint32_t id = first + k;
        value |= uint32_t{id < m_routes.size() ? m_routes[id] : RioReg::RoutePortUnrouted} << (8 * k);
    }
    return value;
}

void CSimPE::WriteRoutePorts(uint32_t ulValue)
{
    const bool extended = m_ulRouteSelect & RioReg::RouteConfigExtended;
    const uint32_t first = m_ulRouteSelect & 0xFFFF;
    for (uint32_t k = 0; k < (extended ? 4u : 1u); ++k)
        SetRoute(first + k, static_cast<uint8_t>(ulValue >> (8 * k)));
}

void CSimPE::SetRoute(uint32_t ulDestID, uint8_t ucPort)
{
    if (ulDestID < m_routes.size())
        m_routes[ulDestID] = ucPort;
}

void CSimPE::MulticastMaskCommand(uint32_t ulValue)
{
    const uint32_t mask = ulValue >> RioReg::McastMaskShift;
    const uint32_t port = (ulValue >> RioReg::McastPortShift) & RioReg::McastPortMask;
    bool present = false;
    switch (ulValue & RioReg::McastMaskCmdField)
    {
    case RioReg::McastMaskCmdAddPort:
        m_maskPorts.insert({mask, port});
        break;
    case RioReg::McastMaskCmdDeletePort:
        m_maskPorts.erase({mask, port});
        break;
    case RioReg::McastMaskCmdDeleteAll:
        for (uint32_t p = 0; p < m_config.ulNumPorts; ++p)
            m_maskPorts.erase({mask, p});
        break;
    case RioReg::McastMaskCmdAddAll:
        for (uint32_t p = 0; p < m_config.ulNumPorts; ++p)
            m_maskPorts.insert({mask, p});
        break;
    default:
        present = m_maskPorts.count({mask, port}) != 0;
        break;
    }
    m_ulMaskPort = (ulValue & ~RioReg::MulticastPresent) | (present ? RioReg::MulticastPresent : 0);
}

std::set<uint32_t> CSimPE::MulticastPorts(uint32_t ulDestID, uint32_t ulIngressPort) const
{
    std::set<uint32_t> ports;
    for (const auto& [select, mask, port] : m_associations)
        if (select == ulDestID && port == ulIngressPort)
            for (const auto& [maskOfPort, maskPort] : m_maskPorts)
                if (maskOfPort == mask)
                    ports.insert(maskPort);
    return ports;
}

void CSimPE::MulticastAssocCommand(uint32_t ulValue)
{
    const auto key = std::make_tuple(m_ulAssocSelect, ulValue >> RioReg::McastMaskShift,
                                     (ulValue >> RioReg::McastPortShift) & RioReg::McastPortMask);
    bool present = false;
    switch (ulValue & RioReg::AssocCmdField)
    {
    case RioReg::AssocCmdDelete:
        m_associations.erase(key);
        break;
    case RioReg::AssocCmdAdd:
        m_associations.insert(key);
        break;
    default:
        present = m_associations.count(key) != 0;
        break;
    }
    m_ulAssocOps = (ulValue & ~RioReg::MulticastPresent) | (present ? RioReg::MulticastPresent : 0);
}

bool CSimPE::AcceptsDestID(uint32_t ulDestID, bool bLargeIDs) const
{
    return m_bAcceptAll || ulDestID == BaseID(bLargeIDs);
}

uint32_t CSimPE::BaseID(bool bLargeIDs) const
{
    return bLargeIDs ? (m_ulBaseID & RioReg::BaseDeviceIDLargeMask)
                     : ((m_ulBaseID >> RioReg::BaseDeviceIDSmallShift) & RioReg::BaseDeviceIDSmallMask);
}

int32_t CSimPE::RoutePort(uint32_t ulDestID, bool bLargeIDs, uint32_t ulIngressPort) const
{
    if (m_family)
        if (const std::optional<int32_t> port =
                m_family->RoutePort(*this, ulDestID, bLargeIDs, ulIngressPort))
            return *port;
    const uint8_t entry = ulDestID < m_routes.size() ? m_routes[ulDestID] : kDefaultRoute;
    const uint32_t port = entry == kDefaultRoute ? (Stored(RioReg::RouteDefaultPort) & 0xFF) : entry;
    return port < m_config.ulNumPorts ? static_cast<int32_t>(port) : -1;
}

uint32_t CSimPE::PortSpeedMHz(uint32_t ulPort) const
{
    const uint32_t family = m_family ? m_family->PortSpeedMHz(*this, ulPort) : 0;
    return family ? family : m_ports.at(ulPort).ulSpeedMHz;
}
