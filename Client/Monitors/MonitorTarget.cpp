#include "MonitorTarget.h"

#include "MonitorTexts.h"
#include "MonitorView.h"
#include "PEList.h"
#include "PEPrimitive.h"
#include "RioHal.h"
#include "TickDivider.h"
#include "UserPrompt.h"

void CMonitorTarget::Set(CPEPrimitive* pe, const CPEList* pes, const CConnectionList* conns,
                         const bool* connected)
{
    m_pe = pe;
    m_pes = pes;
    m_conns = conns;
    m_connected = connected;
}

CMonitorTarget::Reach CMonitorTarget::Locate()
{
    const CPEPrimitive* host = m_pes && Connected() ? m_pes->GetConnectedHost() : nullptr;
    if (!host || !m_pe || !m_conns)
        return kNoHost;
    if (CRioHal::FindRouteToPE(*host, *m_pe, *m_pes, *m_conns, m_destId, m_hopCount, false) != 0)
        return kNoRoute;
    return kReached;
}

int32_t CMonitorTarget::TimedRead(uint32_t offset, uint32_t* words, uint32_t count, uint32_t stride,
                                  uint32_t reference, uint32_t& elapsedUs, uint32_t& stamp)
{
    return m_hal.MaintRead(0, m_destId, static_cast<uint8_t>(m_hopCount), offset, words, count, stride,
                           kPriority, true, reference, &elapsedUs, &stamp);
}

int32_t CMonitorTarget::ReadWord(uint32_t offset, uint32_t& word)
{
    return m_hal.MaintRead(0, m_destId, static_cast<uint8_t>(m_hopCount), offset, &word, 1, 4, kPriority);
}

int32_t CMonitorTarget::Read(uint32_t offset, uint32_t* words, uint32_t count, uint32_t stride)
{
    return m_hal.MaintRead(0, m_destId, static_cast<uint8_t>(m_hopCount), offset, words, count, stride,
                           kPriority);
}

int32_t CMonitorTarget::WriteWord(uint32_t offset, uint32_t word)
{
    return m_hal.MaintWrite(0, m_destId, static_cast<uint8_t>(m_hopCount), offset, &word, 1, 4, kPriority);
}

bool CMonitorTarget::ReachOrStop(const std::function<void()>& stop)
{
    const Reach reach = Locate();
    if (reach != kReached)
        stop();
    if (reach == kNoRoute)
        ShowMessage(kNoRouteText);
    return reach == kReached;
}

int32_t BindCounterMonitor(CMonitorTarget& target, CMonitorView& view, CTickDivider& ticks, int traces,
                           CPEPrimitive* pe, const CPEList* pes, const CConnectionList* conns,
                           const bool* connected)
{
    target.Set(pe, pes, conns, connected);
    view.SetTimer(false);
    ticks.Reset();
    for (int t = 0; t < traces; ++t)
        view.ClearPlot(t);
    return pe ? pe->GetID() : -1;
}
