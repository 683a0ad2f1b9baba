#include "BitErrorRatesLogic.h"

#include "Clock.h"
#include "MonitorTexts.h"
#include "MonitorView.h"
#include "PEPrimitive.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>
#include <ctime>

namespace
{
// "%2d::%2d::%2d" of the local time of day.
std::string TimeLabel()
{
    const std::time_t now = static_cast<std::time_t>(GetClock().WallTimeMs() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    return StringPrintf("%2d::%2d::%2d", local.tm_hour, local.tm_min, local.tm_sec);
}
} // namespace

CBitErrorRatesLogic::CBitErrorRatesLogic(CRioHal& hal, CMonitorView& view) : m_view(view), m_target(hal)
{
    m_caption = StringPrintf("Outbound Retries on CRC Error - Buffer %d", m_buffer);
}

void CBitErrorRatesLogic::InitPlots()
{
    for (int plot = 0; plot < kPlots; ++plot)
    {
        m_view.SetPlotColor(plot, kTraceColor);
        m_view.SetPlotAutoRange(plot, false);
        m_view.SetPlotRange(plot, 0, m_maxY[plot]);
        m_view.SetPlotYUnits(plot, "Retries");
    }
}

bool CBitErrorRatesLogic::SetTarget(CPEPrimitive* pe, int32_t port, const CPEList* pes,
                                    const CConnectionList* conns, const bool* connected)
{
    m_target.Set(pe, pes, conns, connected);
    m_port = port;
    StopMonitoring();
    m_ticks.Reset();
    for (int plot = 0; plot < kPlots; ++plot)
    {
        m_view.ClearPlot(plot);
        m_last[plot].clear();
        m_series[plot].Clear();
    }
    m_node = pe ? pe->GetID() : -1;
    m_title = StringPrintf("Bit Error Rates - Node %d, Port %d", m_node + 1, port);
    m_view.Refresh();
    return true;
}

std::vector<std::string> CBitErrorRatesLogic::BufferChoices() const
{
    std::vector<std::string> choices;
    for (int b = 0; b < kBuffers; ++b)
        choices.push_back(StringPrintf("Buffer %d", b));
    return choices;
}

void CBitErrorRatesLogic::SelectBuffer(int buffer)
{
    m_buffer = std::clamp(buffer, 0, kBuffers - 1);
    m_caption = StringPrintf("Outbound Retries on CRC Error - Buffer %d", m_buffer);
    m_view.Refresh();
}

void CBitErrorRatesLogic::StopMonitoring()
{
    m_monitoring = false;
    m_view.SetTimer(false);
    m_view.Refresh();
}

void CBitErrorRatesLogic::SetMonitoring(bool on)
{
    if (!on)
    {
        StopMonitoring();
        return;
    }
    m_monitoring = true;
    Poll();
    if (!m_monitoring)
        return;
    m_view.SetTimer(true);
    m_view.Refresh();
}

void CBitErrorRatesLogic::Tick()
{
    if (!m_monitoring || !m_ticks.Due())
        return;
    Poll();
}

void CBitErrorRatesLogic::Poll()
{
    if (!m_target.ReachOrStop([this] { StopMonitoring(); }))
        return;
    const uint32_t block = kPortStride * static_cast<uint32_t>(m_port);
    std::array<uint32_t, kBuffers> retries{};
    uint32_t crc = 0;
    if (m_target.Read(kRetryCounters + block, retries.data(), kBuffers, 4) != 0 ||
        m_target.ReadWord(kInboundCrcCounter + block, crc) != 0)
        return;
    const std::string label = TimeLabel();
    Plot(kRetries, retries[m_buffer], label);
    Plot(kCrcErrors, crc, label);
    m_view.Refresh();
}

void CBitErrorRatesLogic::Plot(int plot, uint32_t word, const std::string& label)
{
    const double value = static_cast<double>(word >> 16);
    m_view.AppendPoint(plot, value);
    m_last[plot] = StringPrintf("%.0f", value);
    m_series[plot].SetCapacity(static_cast<size_t>(std::max(m_view.PlotWidth(plot), 0)));
    m_series[plot].Append(label, value);
}

void CBitErrorRatesLogic::Close()
{
    m_node = -1;
    StopMonitoring();
    for (CRecordedSeries& series : m_series)
        series.Clear();
}

void CBitErrorRatesLogic::SetMaxY(int plot, double value)
{
    if (value != m_maxY.at(plot))
        m_view.SetPlotRange(plot, 0, value);
    m_maxY[plot] = value;
}

void CBitErrorRatesLogic::Report() const
{
    if (std::ranges::all_of(m_series, [](const CRecordedSeries& s) { return s.Empty(); }))
    {
        ShowMessage(kNoDataText);
        return;
    }
    if (!m_writer)
        return;
    PerfMonReportData data{kMonitorName, m_target.PE(), m_port, {}};
    data.series.push_back({m_caption, &m_series[kRetries]});
    data.series.push_back({"Inbound CRC Errors", &m_series[kCrcErrors]});
    m_writer(data);
}
