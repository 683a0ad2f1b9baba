#pragma once

#include "CounterSamples.h"
#include "MonitorTarget.h"
#include "TickDivider.h"
#include "TraceRanges.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CMonitorView;

// The state and rules of the Tsi57x performance monitor (CTSI578PerfMonDlg): four traces, each one of
// the six programmable counters of a port, set up from the window (event, direction, priority filter)
// and plotted in counts per second over the newest three samples. The Tsi57x counters run free and
// wrap at 32 bits, so a rate comes from the difference of two readings. A trace whose port and
// counter an earlier trace already uses is suspended: it is neither programmed nor read.
class CTsi578PerfMonLogic
{
public:
    static constexpr int kTraces = 4;
    static constexpr int kCounters = 6;
    static constexpr int kPorts = 16;

    // The counter and its control register; an even counter's set-up lies in bits 31..16, an odd one's
    // in bits 15..0.
    static uint32_t CounterRegister(int port, int counter) { return 0x13040 + 0x100 * port + 4 * counter; }
    static uint32_t ControlRegister(int port, int counter)
    {
        return 0x13020 + 0x100 * port + 4 * (counter / 2);
    }
    // The half-word set-up of a counter: the event (list index, 1 = the first event), Out, filters 0-3.
    static uint16_t SetupBits(int event, bool out, const std::array<bool, 4>& priorities);
    static uint32_t Programmed(uint32_t control, int counter, uint16_t setup);

    static const std::vector<std::string>& EventNames();

    CTsi578PerfMonLogic(CRioHal& hal, CMonitorView& view);

    bool SetTarget(CPEPrimitive* pe, const CPEList* pes, const CConnectionList* conns, const bool* connected);
    const std::string& Title() const { return m_title; }
    int32_t GetNode() const { return m_node; }

    int Event(int trace) const { return m_traces.at(trace).event; }
    int Counter(int trace) const { return m_traces.at(trace).counter; }
    int Port(int trace) const { return m_traces.at(trace).port; }
    bool Out(int trace) const { return m_traces.at(trace).out; }
    bool Priority(int trace, int priority) const { return m_traces.at(trace).priorities.at(priority); }
    bool Suspended(int trace) const { return m_traces.at(trace).suspended; }
    // The event list of a suspended trace is disabled.
    bool EventEnabled(int trace) const { return !Suspended(trace); }
    void SelectEvent(int trace, int event);
    void SelectCounter(int trace, int counter);
    void SelectPort(int trace, int port);
    void SetOut(int trace, bool out);
    void SetPriority(int trace, int priority, bool on);

    // The charts' ranges (automatic range, "Max Y:").
    CTraceRanges& Ranges() { return m_ranges; }
    const CTraceRanges& Ranges() const { return m_ranges; }

    bool Monitoring() const { return m_monitoring; }
    const char* EnableText() const { return m_monitoring ? "Disable" : "Enable"; }
    void SetMonitoring(bool on);
    void Tick();
    // The counters stay programmed.
    void Close();

private:
    struct Trace
    {
        int event = 0; // 0 "Disabled"
        int counter = 0;
        int port = 0;
        bool out = false;
        std::array<bool, 4> priorities{};
        bool suspended = false;
        uint32_t reference = 0;
        uint32_t last = 0;
        CCounterSamples samples;
    };

    void UpdateSuspended();
    // Selection of the event, counter or port changed.
    void Restarted(int trace, bool recolour);
    void Program(int trace);
    bool ProgramIfOn(int trace);
    void StopMonitoring();
    bool Reach();
    void Poll();
    bool PollTrace(int trace);

    CMonitorTarget m_target;
    CMonitorView& m_view;
    CTraceRanges m_ranges;
    CTickDivider m_ticks;
    std::array<Trace, kTraces> m_traces;
    bool m_monitoring = false;
    int32_t m_node = -1;
    std::string m_title;
};
