#pragma once

#include "MonitorTarget.h"
#include "PerfMonReportData.h"
#include "RecordedSeries.h"
#include "TickDivider.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CMonitorView;

// What the throughput and traffic-efficiency monitors share: one switch port's inbound counters read
// once a second with a timed read, the first reading after Enable only priming, the quantities plotted,
// shown and recorded with the time of day for the report. The counters run free and wrap at 32 bits;
// each quantity's terms are summed over the newest three samples.
class CPortMonitorLogic
{
public:
    static constexpr int kWindow = 3;
    static constexpr uint16_t kTsi500 = 0x0500;

    virtual ~CPortMonitorLogic() = default;

    bool SetTarget(CPEPrimitive* pe, int32_t port, const CPEList* pes, const CConnectionList* conns,
                   const bool* connected);
    const std::string& Title() const { return m_title; }
    int32_t GetNode() const { return m_node; }
    int32_t GetPort() const { return m_port; }
    bool IsTsi500() const { return m_deviceId == kTsi500; }
    const CPEPrimitive* TargetPE() const { return m_target.PE(); }

    bool Monitoring() const { return m_monitoring; }
    const char* EnableText() const { return m_monitoring ? "Disable" : "Enable"; }
    void SetMonitoring(bool on);
    void Tick();
    // Unused again: timer stopped, recorded series emptied.
    void Close();

    int PlotCount() const { return static_cast<int>(m_series.size()); }
    const CRecordedSeries& Series(int plot) const { return m_series.at(plot); }
    // A "Max Y:" edit lost focus: the plot's range becomes 0 .. value.
    void SetMaxY(int plot, double value);
    double MaxY(int plot) const { return m_maxY.at(plot); }

    void SetReportWriter(PerfMonReportWriter writer) { m_writer = std::move(writer); }
    bool CanReport() const { return static_cast<bool>(m_writer); }
    // Hands the recorded series to the report; says so when nothing is recorded.
    void Report() const;

protected:
    struct Counters
    {
        uint32_t offset;
        uint32_t count;
        uint32_t stride;
    };

    CPortMonitorLogic(CRioHal& hal, CMonitorView& view, int plots, const char* titleFormat);

    virtual Counters CounterRegisters() const = 0;
    virtual void LogReading(const std::vector<uint32_t>& words) const = 0;
    // A reading after the first: the new words against the previous ones over the elapsed time.
    virtual void Sample(const std::vector<uint32_t>& words, const std::vector<uint32_t>& previous,
                        uint32_t elapsedUs) = 0;
    // The quantities start afresh (Enable, another target).
    virtual void RestartHistories() = 0;
    virtual PerfMonReportData ReportData() const = 0;

    // Plots, records and returns the time label of the value.
    void Plot(int plot, double value, const std::string& label);
    // The local time of day as the report labels it.
    static void TimeOfDay(int& hour, int& minute, int& second);

    CMonitorView& m_view;
    std::vector<double> m_maxY;
    uint32_t m_reference = 0;
    uint32_t m_lastStamp = 0;

private:
    void StopMonitoring();
    void Poll();

    CMonitorTarget m_target;
    const char* m_titleFormat;
    CTickDivider m_ticks;
    int32_t m_node = -1;
    int32_t m_port = 0;
    uint16_t m_deviceId = 0;
    bool m_monitoring = false;
    bool m_firstSample = true;
    std::vector<uint32_t> m_previous;
    std::vector<CRecordedSeries> m_series;
    PerfMonReportWriter m_writer;
    std::string m_title;
};
