#include "GenericPerfMonLogic.h"

#include "CounterCatalogue.h"
#include "MonitorTexts.h"
#include "MonitorView.h"
#include "PEPrimitive.h"
#include "PerfCounterRegistry.h"
#include "StringPrintf.h"
#include "TraceColors.h"
#include "UserPrompt.h"

#include <algorithm>

CGenericPerfMonLogic::CGenericPerfMonLogic(CRioHal& hal, CPerfCounterRegistry& registry, CMonitorView& view)
    : m_target(hal), m_registry(registry), m_view(view), m_ranges(view)
{
}

CGenericPerfMonLogic::~CGenericPerfMonLogic()
{
    m_registry.ReleaseAllOf(this);
}

bool CGenericPerfMonLogic::SetTarget(CPEPrimitive* pe, const CPEList* pes, const CConnectionList* conns,
                                     const bool* connected)
{
    m_target.Set(pe, pes, conns, connected);
    m_monitoring = false;
    m_view.SetTimer(false);
    m_ticks.Reset();
    for (int t = 0; t < kTraces; ++t)
        m_view.ClearPlot(t);
    m_node = pe ? pe->GetID() : -1;
    m_title = StringPrintf("Performance Monitor - Node %d", m_node + 1);
    ReserveSelections();
    m_view.Refresh();
    return true;
}

// The selections a reused window keeps now name the new node's counters.
void CGenericPerfMonLogic::ReserveSelections()
{
    m_registry.ReleaseAllOf(this);
    bool held = false;
    for (int t = 0; t < kTraces; ++t)
        if (m_traces[t].counter != 0)
            held |=
                m_registry.Reserve({m_node, static_cast<uint32_t>(m_traces[t].port), CounterOffset(t), this});
    if (held)
        GetUserPrompt().MessageBox(kCounterHeldText, "Warning", MB_OK | MB_ICONEXCLAMATION);
}

void CGenericPerfMonLogic::SetTitle(const std::string& name)
{
    m_title = StringPrintf("%s - Node %d", name.c_str(), m_node + 1);
}

bool CGenericPerfMonLogic::AddPort(const std::string& name)
{
    if (m_portNames.size() >= kMaxPorts)
        return false;
    m_portNames.push_back(name);
    return true;
}

void CGenericPerfMonLogic::AddCounter(const std::string& name, const std::vector<uint32_t>& offsets)
{
    if (m_counterNames.size() >= kMaxCounters)
        return;
    m_counterNames.push_back(name);
    std::array<uint32_t, kPortPositions> row{};
    std::copy_n(offsets.begin(), std::min<size_t>(offsets.size(), kPortPositions), row.begin());
    m_table.push_back(row);
}

void CGenericPerfMonLogic::SetCounterControl(const std::vector<uint32_t>& offsets, uint32_t mask)
{
    m_controls.fill(0);
    std::copy_n(offsets.begin(), std::min<size_t>(offsets.size(), kPortPositions), m_controls.begin());
    m_enableMask = mask;
}

void CGenericPerfMonLogic::ClearCatalogue()
{
    m_registry.ReleaseAllOf(this);
    for (int t = 0; t < kTraces; ++t)
    {
        m_traces[t].counter = 0;
        m_traces[t].port = 0;
        m_view.SetPlotColor(t, TraceColor(0));
    }
    m_counterNames.clear();
    m_portNames.clear();
    m_table.clear();
    m_controls.fill(0);
    m_enableMask = 0;
}

void CGenericPerfMonLogic::BuildCatalogue(uint16_t vendorId, uint16_t deviceId)
{
    if (HasCatalogueFor(vendorId, deviceId))
        return;
    ClearCatalogue();
    const CounterCatalogue catalogue = CounterCatalogue::ForDevice(vendorId, deviceId);
    if (!catalogue.title.empty())
        SetTitle(catalogue.title);
    for (const std::string& port : catalogue.ports)
        AddPort(port);
    for (const CounterCatalogue::Counter& counter : catalogue.counters)
        AddCounter(counter.name, counter.offsets);
    SetCounterControl(catalogue.controls, catalogue.enableMask);
    m_hasCatalogue = true;
    m_vendor = vendorId;
    m_device = deviceId;
    m_view.Refresh();
}

std::vector<std::string> CGenericPerfMonLogic::CounterChoices() const
{
    std::vector<std::string> choices{"Disabled"};
    choices.insert(choices.end(), m_counterNames.begin(), m_counterNames.end());
    return choices;
}

uint32_t CGenericPerfMonLogic::CounterOffset(int trace) const
{
    const Trace& t = m_traces.at(trace);
    if (t.counter <= 0 || t.counter > static_cast<int>(m_table.size()) || t.port < 0 ||
        t.port >= kPortPositions)
        return 0;
    return m_table[t.counter - 1][t.port];
}

void CGenericPerfMonLogic::SelectCounter(int trace, int counter)
{
    if (counter >= 0 && counter <= static_cast<int>(m_counterNames.size()) &&
        counter != m_traces.at(trace).counter)
        Selected(trace, counter, m_traces[trace].port);
}

void CGenericPerfMonLogic::SelectPort(int trace, int port)
{
    if (port >= 0 && port < kPortPositions && port != m_traces.at(trace).port)
        Selected(trace, m_traces[trace].counter, port);
}

void CGenericPerfMonLogic::Selected(int trace, int counter, int port)
{
    Trace& t = m_traces[trace];
    if (t.counter != 0)
        m_registry.Release({m_node, static_cast<uint32_t>(t.port), CounterOffset(trace), this});
    t.counter = counter;
    t.port = port;
    if (counter != 0 && m_registry.Reserve({m_node, static_cast<uint32_t>(port), CounterOffset(trace), this}))
        GetUserPrompt().MessageBox(kCounterHeldText, "Warning", MB_OK | MB_ICONEXCLAMATION);
    m_view.SetPlotColor(trace, TraceColor(counter));
    m_view.ClearPlot(trace);
    t.samples.Restart();
    ApplyCounterEnables();
}

void CGenericPerfMonLogic::StopMonitoring()
{
    m_monitoring = false;
    m_view.SetTimer(false);
    m_view.Refresh();
}

void CGenericPerfMonLogic::SetMonitoring(bool on)
{
    m_monitoring = on;
    if (on)
    {
        for (Trace& t : m_traces)
            t.samples.Restart();
        m_view.SetTimer(true);
        Poll();
        // A poll that found no way to the target stopped monitoring and said why.
        if (m_monitoring)
            ApplyCounterEnables();
    }
    else
    {
        m_view.SetTimer(false);
        ApplyCounterEnables();
    }
    m_view.Refresh();
}

void CGenericPerfMonLogic::Tick()
{
    if (!m_monitoring || !m_ticks.Due())
        return;
    Poll();
}

void CGenericPerfMonLogic::Poll()
{
    if (!m_target.ReachOrStop([this] { StopMonitoring(); }))
        return;
    for (int t = 0; t < kTraces; ++t)
        if (m_traces[t].counter != 0 && !PollTrace(t))
            return;
}

// One read of a trace's counter; false when the read failed (the tick ends there).
bool CGenericPerfMonLogic::PollTrace(int trace)
{
    Trace& t = m_traces[trace];
    const uint32_t offset = CounterOffset(trace);
    if (offset == 0)
        return true;
    uint32_t value = 0, elapsed = 0, stamp = 0;
    if (m_target.TimedRead(offset, &value, 1, 0x100, t.reference, elapsed, stamp) != 0)
        return false;
    // The priming read's time stamp becomes the reference, so the first rate covers only the time its
    // count was gathered in.
    const bool priming = t.samples.Priming();
    t.samples.Add(value, elapsed);
    if (!priming)
        m_view.AppendPoint(trace, t.samples.Rate());
    t.reference = stamp;
    t.last = value;
    return true;
}

void CGenericPerfMonLogic::ApplyCounterEnables()
{
    std::array<int, kPortPositions> inUse{};
    for (const Trace& t : m_traces)
        if (t.counter != 0 && t.port >= 0 && t.port < kPortPositions)
            ++inUse[t.port];
    switch (m_target.Locate())
    {
    case CMonitorTarget::kNoHost:
        StopMonitoring();
        return;
    case CMonitorTarget::kNoRoute:
        GetUserPrompt().MessageBox("Unable to enable counter.", "Error", MB_OK | MB_ICONERROR);
        return;
    case CMonitorTarget::kReached:
        break;
    }
    for (int p = 0; p < kPortPositions; ++p)
    {
        if (m_controls[p] == 0)
            continue;
        uint32_t word = 0;
        if (m_target.ReadWord(m_controls[p], word) != 0)
            return;
        // Another window's counters on the port count on the same bit: it stays set for them.
        if (m_monitoring && inUse[p] != 0)
            word |= m_enableMask;
        else if (!m_registry.IsPortHeldByOther(m_node, static_cast<uint32_t>(p), this))
            word &= ~m_enableMask;
        if (m_target.WriteWord(m_controls[p], word) != 0)
            return;
    }
}

void CGenericPerfMonLogic::Close()
{
    m_view.SetTimer(false);
    m_monitoring = false;
    ApplyCounterEnables();
    m_registry.ReleaseAllOf(this);
    m_node = -1;
    m_view.Refresh();
}
