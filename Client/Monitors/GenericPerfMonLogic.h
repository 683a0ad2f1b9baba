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
class CPerfCounterRegistry;

// The state and rules of the generic performance monitor (CGenericPerfMonDlg): four traces, each a
// counter of the catalogue on one port, read once a second and plotted in counts per second averaged
// over the newest three samples. The counters count events since their last read (they clear when
// read); where the family has per-port control registers the monitor sets their enable bits while it
// monitors a counter of the port. Counters are reserved in the program's counter register, so a
// counter another window drives warns but is monitored all the same.
class CGenericPerfMonLogic
{
public:
    static constexpr int kTraces = 4;
    static constexpr int kMaxCounters = 49;
    static constexpr int kMaxPorts = 24;
    static constexpr int kPortPositions = 25;

    CGenericPerfMonLogic(CRioHal& hal, CPerfCounterRegistry& registry, CMonitorView& view);
    ~CGenericPerfMonLogic();

    bool SetTarget(CPEPrimitive* pe, const CPEList* pes, const CConnectionList* conns, const bool* connected);
    void SetTitle(const std::string& name);
    const std::string& Title() const { return m_title; }
    bool AddPort(const std::string& name);
    void AddCounter(const std::string& name, const std::vector<uint32_t>& offsets);
    void AddCounter(const std::string& name, uint32_t offset)
    {
        AddCounter(name, std::vector<uint32_t>{offset});
    }
    void SetCounterControl(const std::vector<uint32_t>& offsets, uint32_t mask);
    // Fills the catalogue of a device model (title, ports, counters, control registers), emptying one
    // built for another model first: a window reused for another node must not read, or set enable
    // bits in, registers that mean something else there.
    void BuildCatalogue(uint16_t vendorId, uint16_t deviceId);
    bool HasCatalogueFor(uint16_t vendorId, uint16_t deviceId) const
    {
        return m_hasCatalogue && m_vendor == vendorId && m_device == deviceId;
    }
    int32_t GetNode() const { return m_node; }

    // The counter list: "Disabled" and the catalogue's counters; the port list.
    std::vector<std::string> CounterChoices() const;
    const std::vector<std::string>& PortNames() const { return m_portNames; }
    bool PortListsEnabled() const { return !m_portNames.empty(); }
    int SelectedCounter(int trace) const { return m_traces.at(trace).counter; }
    int SelectedPort(int trace) const { return m_traces.at(trace).port; }
    void SelectCounter(int trace, int counter);
    void SelectPort(int trace, int port);

    // The charts' ranges (automatic range, "Max Y:").
    CTraceRanges& Ranges() { return m_ranges; }
    const CTraceRanges& Ranges() const { return m_ranges; }

    bool Monitoring() const { return m_monitoring; }
    const char* EnableText() const { return m_monitoring ? "Disable" : "Enable"; }
    void SetMonitoring(bool on);
    void Tick();
    void Close();
    // Sets or clears the enable bits of every port with a control register.
    void ApplyCounterEnables();

    // The register of a trace's selection (0 for none).
    uint32_t CounterOffset(int trace) const;

private:
    struct Trace
    {
        int counter = 0; // 0 "Disabled", k catalogue entry k-1
        int port = 0;
        uint32_t reference = 0;
        uint32_t last = 0;
        CCounterSamples samples;
    };

    void Selected(int trace, int counter, int port);
    void StopMonitoring();
    void Poll();
    bool PollTrace(int t);
    void ClearCatalogue();
    void ReserveSelections();

    CMonitorTarget m_target;
    CPerfCounterRegistry& m_registry;
    CMonitorView& m_view;
    CTraceRanges m_ranges;
    CTickDivider m_ticks;
    std::array<Trace, kTraces> m_traces;
    std::vector<std::string> m_counterNames;
    std::vector<std::string> m_portNames;
    std::vector<std::array<uint32_t, kPortPositions>> m_table;
    std::array<uint32_t, kPortPositions> m_controls{};
    uint32_t m_enableMask = 0;
    bool m_monitoring = false;
    int32_t m_node = -1;
    bool m_hasCatalogue = false;
    uint16_t m_vendor = 0, m_device = 0;
    std::string m_title;
};
