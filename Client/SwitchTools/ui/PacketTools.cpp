#include "PacketTools.h"

#include "CommandTable.h"
#include "CpsLaneTarget.h"
#include "IDT_Gen2_PacketGenDlg.h"
#include "IDT_Gen2_PacketTraceTabDlg.h"
#include "NetworkModel.h"
#include "PerfCounterRegistry.h"
#include "Preferences.h"
#include "RioHal.h"

CPacketTools::CPacketTools(QWidget* frame, CNetworkModel& model, CRioHal& hal, CPreferences& preferences,
                           CPerfCounterRegistry& counters, std::function<ViewContext()> context,
                           std::function<bool()> isConnected)
    : QObject(frame), m_frame(frame), m_model(model), m_hal(hal), m_preferences(preferences),
      m_counters(counters), m_context(std::move(context)), m_isConnected(std::move(isConnected))
{
}

bool CPacketTools::Serves(int32_t pe) const
{
    return CpsGen2Served(m_model.ActivePEs.FindByID(pe));
}

void CPacketTools::DeclareCommands(CCommandTable& table)
{
    table.Add({.id = kPacketGenerator,
               .text = "Packet Generator...",
               .statusTip = "Compose RapidIO packets and inject them through the switch's packet generator",
               .enabled = WhenIdle([this] { return Serves(m_context().PE) && m_isConnected(); }),
               .handler = [this] { OpenGenerator(m_context().PE); }});
    table.Add({.id = kPacketTrace,
               .text = "Packet Trace/Filter...",
               .statusTip = "Trace, filter and count the packets the switch's comparators match",
               .enabled = WhenIdle([this] { return Serves(m_context().PE) && m_isConnected(); }),
               .handler = [this] { OpenTrace(m_context().PE); }});
}

CIDT_Gen2_PacketGenDlg* CPacketTools::OpenGenerator(int32_t pe)
{
    if (!Serves(pe))
        return nullptr;
    m_connected = m_isConnected();
    if (!m_generator)
        m_generator = new CIDT_Gen2_PacketGenDlg(m_hal, m_model, m_connected, m_frame);
    m_generator->SetTarget(pe, m_preferences.UseRoutingTables());
    m_generator->show();
    m_generator->raise();
    return m_generator;
}

CIDT_Gen2_PacketTraceTabDlg* CPacketTools::OpenTrace(int32_t pe)
{
    if (!Serves(pe))
        return nullptr;
    m_connected = m_isConnected();
    if (!m_trace)
        m_trace = new CIDT_Gen2_PacketTraceTabDlg(m_hal, m_model, m_connected, m_counters, m_frame);
    m_trace->SetTarget(pe, m_preferences.UseRoutingTables());
    m_trace->show();
    m_trace->raise();
    return m_trace;
}
