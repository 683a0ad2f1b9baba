#include "SimFabric.h"

#include "Clock.h"
#include "SimPacketInjector.h"
#include "SimRioImage.h"

#include <algorithm>

namespace
{
constexpr uint32_t kHostAddress = 0xFFFFFFFF;
constexpr uint32_t kMaxTraversals = 1024; // bounds a packet caught in a routing loop
constexpr int32_t kInvalidParameter = TW_ERR_INVALID_PARAMETER;
constexpr uint32_t kHostPriority = 2; // the probe's maintenance requests
} // namespace

uint32_t CSimFabric::AddPE(const SimPEConfig& config)
{
    const uint32_t index = NumPEs();
    m_pes.push_back(std::make_unique<CSimPE>(config));
    m_links.emplace_back(config.ulNumPorts);
    m_names.emplace(config.name, index);
    if (config.bHost && !m_host)
        m_host = index;
    return index;
}

bool CSimFabric::Connect(uint32_t ulPEA, uint32_t ulPortA, uint32_t ulPEB, uint32_t ulPortB,
                         uint32_t ulSpeedMHz, bool bTrained)
{
    if (ulPEA >= NumPEs() || ulPEB >= NumPEs() || ulPortA >= m_links[ulPEA].size() ||
        ulPortB >= m_links[ulPEB].size() || m_links[ulPEA][ulPortA] || m_links[ulPEB][ulPortB] ||
        (ulPEA == ulPEB && ulPortA == ulPortB))
        return false;
    m_links[ulPEA][ulPortA] = Link{ulPEB, ulPortB};
    m_links[ulPEB][ulPortB] = Link{ulPEA, ulPortA};
    for (const auto& [pe, port] : {std::pair{ulPEA, ulPortA}, std::pair{ulPEB, ulPortB}})
    {
        PE(pe).Port(port).ulSpeedMHz = ulSpeedMHz;
        if (CSimFamily* family = PE(pe).Family())
            family->SetPortSpeedMHz(PE(pe), port, ulSpeedMHz);
    }
    SetLinkTrained(ulPEA, ulPortA, bTrained && LinkRunsAt(ulPEA, ulPortA, ulSpeedMHz));
    return true;
}

void CSimFabric::SetLinkTrained(uint32_t ulPE, uint32_t ulPort, bool bTrained)
{
    AdvanceTraffic();
    PE(ulPE).Port(ulPort).bTrained = bTrained;
    if (const auto partner = Partner(ulPE, ulPort))
        PE(partner->first).Port(partner->second).bTrained = bTrained;
}

void CSimFabric::SetLinkTrainsAt(uint32_t ulPE, uint32_t ulPort, uint32_t ulMHz)
{
    m_trainAt.push_back(TrainAt{ulPE, ulPort, ulMHz});
    Retrain(ulPE);
}

void CSimFabric::Retrain(uint32_t ulPE)
{
    for (const TrainAt& link : m_trainAt)
        if (link.ulPE == ulPE ||
            (Partner(link.ulPE, link.ulPort) && Partner(link.ulPE, link.ulPort)->first == ulPE))
            SetLinkTrained(link.ulPE, link.ulPort,
                           PE(link.ulPE).PortSpeedMHz(link.ulPort) == link.ulMHz &&
                               LinkRunsAt(link.ulPE, link.ulPort, link.ulMHz));
}

bool CSimFabric::LinkRunsAt(uint32_t ulPE, uint32_t ulPort, uint32_t ulMHz) const
{
    const auto partner = Partner(ulPE, ulPort);
    return m_pes[ulPE]->RunsAtMHz(ulMHz) && (!partner || m_pes[partner->first]->RunsAtMHz(ulMHz));
}

std::optional<uint32_t> CSimFabric::FindPE(const std::string& name) const
{
    const auto found = m_names.find(name);
    if (found == m_names.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::pair<uint32_t, uint32_t>> CSimFabric::Partner(uint32_t ulPE, uint32_t ulPort) const
{
    if (ulPE >= m_links.size() || ulPort >= m_links[ulPE].size() || !m_links[ulPE][ulPort])
        return std::nullopt;
    return std::make_pair(m_links[ulPE][ulPort]->ulPE, m_links[ulPE][ulPort]->ulPort);
}

void CSimFabric::InjectStatus(int32_t lStatus, uint32_t ulCount)
{
    m_lInjectedStatus = lStatus;
    m_ulInjectedCount = ulCount;
}

void CSimFabric::LoseWriteResponses(uint32_t ulOffset, uint32_t ulCount)
{
    m_ulLostWriteOffset = ulOffset;
    m_ulLostWriteCount = ulCount;
}

std::optional<CSimFabric::Hop> CSimFabric::Cross(uint32_t ulPE, uint32_t ulPort) const
{
    const auto partner = Partner(ulPE, ulPort);
    if (!partner || !m_pes[ulPE]->Port(ulPort).bTrained)
        return std::nullopt;
    return Hop{partner->first, partner->second};
}

std::optional<CSimFabric::Hop> CSimFabric::Deliver(const Request& request,
                                                   const std::vector<uint8_t>& image) const
{
    if (!m_host)
        return std::nullopt;
    if (request.ulDestID == kHostAddress && request.ucHopCount == 0)
        return Hop{*m_host, request.ucLocalPort};
    std::optional<Hop> at = Cross(*m_host, request.ucLocalPort);
    uint32_t hops = request.ucHopCount;
    for (uint32_t step = 0; at && step < kMaxTraversals; ++step)
    {
        const CSimPE& pe = *m_pes[at->ulPE];
        if (pe.IsSilent())
            return std::nullopt;
        if (!pe.IsSwitch())
            return pe.AcceptsDestID(request.ulDestID, request.bLargeIDs) ? at : std::nullopt;
        if (hops == 0)
            return at;
        // The comparators see the packets the switch forwards, not those it performs itself.
        if (CSimFamily* family = pe.Family();
            family && family->InspectPacket(*m_pes[at->ulPE], at->ulIngressPort, image))
            return std::nullopt;
        --hops;
        const int32_t port = pe.RoutePort(request.ulDestID, request.bLargeIDs, at->ulIngressPort);
        if (port < 0)
            return std::nullopt;
        at = Cross(at->ulPE, static_cast<uint32_t>(port));
    }
    return std::nullopt;
}

bool CSimFabric::ResponseReachesHost(const Hop& responder, bool bLargeIDs) const
{
    if (m_bLenient || responder.ulPE == *m_host)
        return true;
    const uint32_t hostID = m_pes[*m_host]->BaseID(bLargeIDs);
    // The response leaves by the port the request came in on.
    std::optional<Hop> at = Cross(responder.ulPE, responder.ulIngressPort);
    for (uint32_t step = 0; at && step < kMaxTraversals; ++step)
    {
        const CSimPE& pe = *m_pes[at->ulPE];
        if (at->ulPE == *m_host)
            return true;
        if (pe.IsSilent() || !pe.IsSwitch())
            return false;
        const int32_t port = pe.RoutePort(hostID, bLargeIDs, at->ulIngressPort);
        if (port < 0)
            return false;
        at = Cross(at->ulPE, static_cast<uint32_t>(port));
    }
    return false;
}

uint32_t CSimFabric::AccessWord(CSimPE& pe, bool bWrite, uint32_t ulOffset, uint32_t ulWord,
                                uint32_t ulWordSize, uint32_t ulIngressPort)
{
    const uint32_t reg = ulOffset & ~3u;
    const uint32_t shift = ulWordSize == 4 ? 0 : 8 * (4 - ulWordSize - (ulOffset & 3)); // big-endian lanes
    const uint32_t mask = ulWordSize == 4 ? 0xFFFFFFFF : ((1u << (8 * ulWordSize)) - 1);
    if (!bWrite)
        return (pe.Read(reg, ulIngressPort) >> shift) & mask;
    const uint32_t merged =
        ulWordSize == 4 ? ulWord
                        : ((pe.Read(reg, ulIngressPort) & ~(mask << shift)) | ((ulWord & mask) << shift));
    pe.Write(reg, merged, ulIngressPort, mask << shift);
    return ulWord;
}

void CSimFabric::Record(const Request& request, bool bWrite, uint32_t ulOffset, uint32_t ulValue,
                        int32_t lStatus, int32_t lPE)
{
    m_trace.Push(SimAccess{bWrite, request.ulDestID, request.ucHopCount, ulOffset, ulValue, lStatus, lPE});
}

int32_t CSimFabric::Access(const Request& request, const uint32_t* pulIn, uint32_t* pulOut, uint32_t ulOffset,
                           uint32_t ulCount, uint32_t ulWordSize, uint32_t ulStride)
{
    const bool bWrite = pulOut == nullptr;
    AdvanceTraffic();
    // Every word must lie within one register: the offset and the stride are multiples of the size.
    if ((ulWordSize != 1 && ulWordSize != 2 && ulWordSize != 4) || (!pulIn && ulCount > 0) ||
        ulOffset % ulWordSize != 0 || ulStride % ulWordSize != 0)
        return kInvalidParameter;
    if (m_ulInjectedCount > 0)
    {
        --m_ulInjectedCount;
        Record(request, bWrite, ulOffset, 0, m_lInjectedStatus, -1);
        return m_lInjectedStatus;
    }
    const std::vector<uint8_t> image = CSimRioImage::MaintRequest(
        bWrite, kHostPriority, request.bLargeIDs, request.ulDestID,
        m_host ? m_pes[*m_host]->BaseID(request.bLargeIDs) : 0, request.ucHopCount, ulOffset,
        bWrite && ulCount > 0 ? pulIn[0] : 0);
    const std::optional<Hop> responder = Deliver(request, image);
    if (!responder)
    {
        Record(request, bWrite, ulOffset, 0, m_lLostStatus, -1);
        return m_lLostStatus;
    }
    int32_t lStatus = ResponseReachesHost(*responder, request.bLargeIDs) ? 0 : m_lLostStatus;
    if (bWrite && ulOffset == m_ulLostWriteOffset && m_ulLostWriteCount > 0)
    {
        --m_ulLostWriteCount;
        lStatus = m_lLostStatus;
    }
    CSimPE& pe = *m_pes[responder->ulPE];
    std::vector<uint32_t> values(ulCount);
    for (uint32_t i = 0; i < ulCount; ++i)
    {
        const uint32_t offset = ulOffset + i * ulStride;
        values[i] = AccessWord(pe, bWrite, offset, pulIn[i], ulWordSize, responder->ulIngressPort);
        Record(request, bWrite, offset, values[i], lStatus, static_cast<int32_t>(responder->ulPE));
    }
    if (bWrite && !m_trainAt.empty())
        Retrain(responder->ulPE);
    if (bWrite)
        CarryInjected(responder->ulPE);
    // A lost response leaves the caller's buffer as it was; the device has done the access anyway.
    if (lStatus == 0 && !bWrite)
        std::copy(values.begin(), values.end(), pulOut);
    return lStatus;
}

void CSimFabric::CarryInjected(uint32_t ulPE)
{
    CSimFamily* family = PE(ulPE).Family();
    while (family)
    {
        const std::optional<SimInjectedPacket> packet = family->TakeInjectedPacket();
        if (!packet)
            return;
        CSimPacketInjector::Carry(*this, ulPE, *packet);
    }
}

int32_t CSimFabric::MaintRead(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                              uint32_t* pulWords, uint32_t ulCount, uint32_t ulWordSize, uint32_t ulStride,
                              bool bLargeIDs)
{
    return Access(Request{ucLocalPort, ulDestID, ucHopCount, bLargeIDs}, pulWords, pulWords, ulOffset,
                  ulCount, ulWordSize, ulStride);
}

int32_t CSimFabric::MaintWrite(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                               const uint32_t* pulWords, uint32_t ulCount, uint32_t ulWordSize,
                               uint32_t ulStride, bool bLargeIDs)
{
    return Access(Request{ucLocalPort, ulDestID, ucHopCount, bLargeIDs}, pulWords, nullptr, ulOffset, ulCount,
                  ulWordSize, ulStride);
}

uint32_t CSimFabric::StartTraffic(const CSimTrafficFlows::Flow& flow)
{
    AdvanceTraffic();
    return m_flows.Start(flow, GetClock().TickMs());
}

void CSimFabric::SetTrafficRate(uint32_t id, double packetsPerSecond)
{
    AdvanceTraffic();
    m_flows.SetRate(id, packetsPerSecond, GetClock().TickMs());
}

void CSimFabric::StopTraffic(uint32_t id)
{
    AdvanceTraffic();
    m_flows.Stop(id);
}

void CSimFabric::SetPortRetries(uint32_t ulPE, uint32_t ulPort, double perPacket)
{
    AdvanceTraffic();
    m_flows.SetRetries(ulPE, ulPort, perPacket);
}

void CSimFabric::SetPortCrcErrors(uint32_t ulPE, uint32_t ulPort, double perPacket)
{
    AdvanceTraffic();
    m_flows.SetCrcErrors(ulPE, ulPort, perPacket);
}

void CSimFabric::DesyncAckIDs(uint32_t ulPE, uint32_t ulPort, uint32_t ulAckID)
{
    const uint32_t id = ulAckID & RioReg::AckIDFieldMask;
    PE(ulPE).Port(ulPort).ulAckIDStatus =
        (id << RioReg::AckIDOutstandingShift) | (id << RioReg::AckIDOutboundShift);
}

void CSimFabric::AdvanceTraffic()
{
    if (!m_flows.Empty())
        m_flows.Advance(*this, GetClock().TickMs());
}
