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

// The bit-error-rate monitor (CBitErrorRatesDlg): once a second the outbound retries on CRC error of one
// of the eight buffers and the inbound CRC errors of a Tsi500 port, plotted as the counters read (bits
// 31..16 of each register), not as rates, and recorded with the time of day for the report.
class CBitErrorRatesLogic
{
public:
    enum Plots
    {
        kRetries,
        kCrcErrors
    };
    static constexpr int kPlots = 2;
    static constexpr int kBuffers = 8;
    static constexpr uint32_t kPortStride = 0x20000;
    static constexpr uint32_t kRetryCounters = 0x10808; // + 4 per buffer
    static constexpr uint32_t kInboundCrcCounter = 0x1090C;
    static constexpr uint32_t kTraceColor = 0x00FFFF;
    static constexpr const char* kMonitorName = "Bit Error Rate Monitor";

    CBitErrorRatesLogic(CRioHal& hal, CMonitorView& view);

    // Plot set-up as the window opens: one trace each, range 0 .. maximum Y, units "Retries".
    void InitPlots();
    bool SetTarget(CPEPrimitive* pe, int32_t port, const CPEList* pes, const CConnectionList* conns,
                   const bool* connected);
    const std::string& Title() const { return m_title; }
    int32_t GetNode() const { return m_node; }
    int32_t GetPort() const { return m_port; }

    std::vector<std::string> BufferChoices() const;
    int Buffer() const { return m_buffer; }
    void SelectBuffer(int buffer);
    // "Outbound Retries on CRC Error - Buffer %d".
    const std::string& Caption() const { return m_caption; }
    // The "Last Reading:" texts ("%.0f"), empty before the first.
    const std::string& LastReading(int plot) const { return m_last.at(plot); }

    bool Monitoring() const { return m_monitoring; }
    const char* EnableText() const { return m_monitoring ? "Disable" : "Enable"; }
    void SetMonitoring(bool on);
    void Tick();
    // Unused again: node -1, timer stopped, recorded series emptied.
    void Close();

    double MaxY(int plot) const { return m_maxY.at(plot); }
    void SetMaxY(int plot, double value);
    const CRecordedSeries& Series(int plot) const { return m_series.at(plot); }

    void SetReportWriter(PerfMonReportWriter writer) { m_writer = std::move(writer); }
    bool CanReport() const { return static_cast<bool>(m_writer); }
    void Report() const;

private:
    void StopMonitoring();
    void Poll();
    void Plot(int plot, uint32_t word, const std::string& label);

    CMonitorView& m_view;
    CMonitorTarget m_target;
    CTickDivider m_ticks;
    int32_t m_node = -1;
    int32_t m_port = 0;
    int m_buffer = 0;
    bool m_monitoring = false;
    std::string m_title;
    std::string m_caption;
    std::array<double, kPlots> m_maxY{65535.0, 65535.0};
    std::array<std::string, kPlots> m_last;
    std::array<CRecordedSeries, kPlots> m_series;
    PerfMonReportWriter m_writer;
};
