#include "Tsi578PerfMonLogic.h"

#include "DebugLog.h"
#include "MonitorTexts.h"
#include "MonitorView.h"
#include "PEPrimitive.h"
#include "StringPrintf.h"
#include "TraceColors.h"
#include "UserPrompt.h"

#include <cinttypes>

uint16_t CTsi578PerfMonLogic::SetupBits(int event, bool out, const std::array<bool, 4>& priorities)
{
    uint16_t bits = static_cast<uint16_t>((event - 1) & 7);
    if (out)
        bits |= 0x0100;
    for (int p = 0; p < 4; ++p)
        if (priorities[p])
            bits |= static_cast<uint16_t>(0x1000 << p);
    return bits;
}

uint32_t CTsi578PerfMonLogic::Programmed(uint32_t control, int counter, uint16_t setup)
{
    return counter % 2 == 0 ? (control & 0x0000FFFF) | (uint32_t{setup} << 16)
                            : (control & 0xFFFF0000) | setup;
}

const std::vector<std::string>& CTsi578PerfMonLogic::EventNames()
{
    static const std::vector<std::string> names = {"Disabled",
                                                   "All Unicast Request Packets",
                                                   "All Unicast Packets",
                                                   "All Retry Control Symbols",
                                                   "All Control Symbols",
                                                   "Unicast Data Words (32 bit)",
                                                   "Multicast Packets",
                                                   "Multicast Control Symbols",
                                                   "Multicast Data Words (32 bit)"};
    return names;
}

CTsi578PerfMonLogic::CTsi578PerfMonLogic(CRioHal& hal, CMonitorView& view)
    : m_target(hal), m_view(view), m_ranges(view)
{
    for (Trace& t : m_traces)
        t.priorities.fill(false);
}

bool CTsi578PerfMonLogic::SetTarget(CPEPrimitive* pe, const CPEList* pes, const CConnectionList* conns,
                                    const bool* connected)
{
    m_target.Set(pe, pes, conns, connected);
    m_monitoring = false;
    m_view.SetTimer(false);
    m_ticks.Reset();
    for (int t = 0; t < kTraces; ++t)
        m_view.ClearPlot(t);
    m_node = pe ? pe->GetID() : -1;
    m_title = StringPrintf("IDT Tsi-578 Performance Monitor - Node %d", m_node + 1);
    m_view.Refresh();
    return true;
}

// Of two traces on one port and counter, the earlier one drives the counter.
void CTsi578PerfMonLogic::UpdateSuspended()
{
    for (int t = 0; t < kTraces; ++t)
    {
        Trace& trace = m_traces[t];
        trace.suspended = false;
        for (int u = 0; u < t && trace.event != 0; ++u)
            if (m_traces[u].event != 0 && !m_traces[u].suspended && m_traces[u].port == trace.port &&
                m_traces[u].counter == trace.counter)
                trace.suspended = true;
    }
}

void CTsi578PerfMonLogic::Restarted(int trace, bool recolour)
{
    UpdateSuspended();
    if (recolour)
        m_view.SetPlotColor(trace, TraceColor(m_traces[trace].event));
    ProgramIfOn(trace);
    m_view.ClearPlot(trace);
    m_traces[trace].samples.Restart();
    m_view.Refresh();
}

void CTsi578PerfMonLogic::SelectEvent(int trace, int event)
{
    if (event < 0 || event >= static_cast<int>(EventNames().size()) || event == m_traces.at(trace).event)
        return;
    m_traces[trace].event = event;
    Restarted(trace, true);
}

void CTsi578PerfMonLogic::SelectCounter(int trace, int counter)
{
    if (counter < 0 || counter >= kCounters || counter == m_traces.at(trace).counter)
        return;
    m_traces[trace].counter = counter;
    Restarted(trace, false);
}

void CTsi578PerfMonLogic::SelectPort(int trace, int port)
{
    if (port < 0 || port >= kPorts || port == m_traces.at(trace).port)
        return;
    m_traces[trace].port = port;
    Restarted(trace, true);
}

void CTsi578PerfMonLogic::SetOut(int trace, bool out)
{
    m_traces.at(trace).out = out;
    ProgramIfOn(trace);
}

void CTsi578PerfMonLogic::SetPriority(int trace, int priority, bool on)
{
    m_traces.at(trace).priorities.at(priority) = on;
    ProgramIfOn(trace);
}

void CTsi578PerfMonLogic::StopMonitoring()
{
    m_monitoring = false;
    m_view.SetTimer(false);
    m_view.Refresh();
}

// The host and the route; without them monitoring stops (a missing route says so).
bool CTsi578PerfMonLogic::Reach()
{
    return m_target.ReachOrStop([this] { StopMonitoring(); });
}

bool CTsi578PerfMonLogic::ProgramIfOn(int trace)
{
    const Trace& t = m_traces[trace];
    if (!m_monitoring || t.event == 0 || t.suspended)
        return true;
    if (!Reach())
        return false;
    Program(trace);
    return true;
}

void CTsi578PerfMonLogic::Program(int trace)
{
    const Trace& t = m_traces[trace];
    const uint32_t control = ControlRegister(t.port, t.counter);
    uint32_t word = 0;
    if (m_target.ReadWord(control, word) != 0)
        return;
    m_target.WriteWord(control, Programmed(word, t.counter, SetupBits(t.event, t.out, t.priorities)));
}

void CTsi578PerfMonLogic::SetMonitoring(bool on)
{
    m_monitoring = on;
    if (!on)
    {
        StopMonitoring();
        return;
    }
    for (Trace& t : m_traces)
        t.samples.Restart();
    m_view.SetTimer(true);
    Poll();
    for (int t = 0; t < kTraces && m_monitoring; ++t)
        if (!ProgramIfOn(t))
            break;
    m_view.Refresh();
}

void CTsi578PerfMonLogic::Tick()
{
    if (!m_monitoring || !m_ticks.Due())
        return;
    Poll();
}

void CTsi578PerfMonLogic::Poll()
{
    if (!Reach())
        return;
    for (int t = 0; t < kTraces; ++t)
        if (m_traces[t].event != 0 && !m_traces[t].suspended && !PollTrace(t))
            return;
}

bool CTsi578PerfMonLogic::PollTrace(int trace)
{
    Trace& t = m_traces[trace];
    const uint32_t offset = CounterRegister(t.port, t.counter);
    uint32_t value = 0, elapsed = 0, stamp = 0;
    if (m_target.TimedRead(offset, &value, 1, 0x100, t.reference, elapsed, stamp) != 0)
        return false;
    DebugLogWrite(DEBUG_LOG_PERFMON,
                  "Read %08" PRIx32 " from counter at address %08" PRIx32 " over time period %08" PRIx32 "\n",
                  value, offset, elapsed);
    const bool priming = t.samples.Priming();
    t.samples.Add(CCounterSamples::Delta(value, t.last), elapsed);
    if (!priming)
        m_view.AppendPoint(trace, t.samples.Rate());
    t.reference = stamp;
    t.last = value;
    return true;
}

void CTsi578PerfMonLogic::Close()
{
    m_node = -1;
    StopMonitoring();
}
