#include "PortMonitorLogic.h"

#include "Clock.h"
#include "MonitorTexts.h"
#include "MonitorView.h"
#include "PEPrimitive.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>
#include <ctime>

CPortMonitorLogic::CPortMonitorLogic(CRioHal& hal, CMonitorView& view, int plots, const char* titleFormat)
    : m_view(view), m_maxY(plots, 2000.0), m_target(hal), m_titleFormat(titleFormat), m_series(plots)
{
}

bool CPortMonitorLogic::SetTarget(CPEPrimitive* pe, int32_t port, const CPEList* pes,
                                  const CConnectionList* conns, const bool* connected)
{
    m_target.Set(pe, pes, conns, connected);
    m_deviceId = pe ? pe->DeviceID : 0;
    m_port = port;
    StopMonitoring();
    m_ticks.Reset();
    for (int p = 0; p < PlotCount(); ++p)
        m_view.ClearPlot(p);
    m_node = pe ? pe->GetID() : -1;
    m_title = StringPrintf(m_titleFormat, m_node + 1, port);
    RestartHistories();
    m_view.Refresh();
    return true;
}

void CPortMonitorLogic::StopMonitoring()
{
    m_monitoring = false;
    m_view.SetTimer(false);
    m_view.Refresh();
}

void CPortMonitorLogic::SetMonitoring(bool on)
{
    if (!on)
    {
        StopMonitoring();
        return;
    }
    m_monitoring = true;
    m_firstSample = true;
    RestartHistories();
    Poll();
    if (!m_monitoring)
        return;
    m_view.SetTimer(true);
    m_view.Refresh();
}

void CPortMonitorLogic::Tick()
{
    if (!m_monitoring || !m_ticks.Due())
        return;
    Poll();
}

void CPortMonitorLogic::Poll()
{
    if (!m_target.ReachOrStop([this] { StopMonitoring(); }))
        return;
    const Counters c = CounterRegisters();
    std::vector<uint32_t> words(c.count);
    uint32_t elapsed = 0, stamp = 0;
    if (m_target.TimedRead(c.offset, words.data(), c.count, c.stride, m_reference, elapsed, stamp) != 0)
        return;
    LogReading(words);
    m_lastStamp = stamp;
    if (!m_firstSample)
        Sample(words, m_previous, elapsed);
    m_reference = stamp;
    m_previous = words;
    m_firstSample = false;
}

void CPortMonitorLogic::Close()
{
    m_node = -1;
    StopMonitoring();
    for (CRecordedSeries& series : m_series)
        series.Clear();
}

void CPortMonitorLogic::SetMaxY(int plot, double value)
{
    if (value != m_maxY.at(plot))
        m_view.SetPlotRange(plot, 0, value);
    m_maxY[plot] = value;
}

void CPortMonitorLogic::TimeOfDay(int& hour, int& minute, int& second)
{
    const std::time_t now = static_cast<std::time_t>(GetClock().WallTimeMs() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
}

void CPortMonitorLogic::Plot(int plot, double value, const std::string& label)
{
    m_view.AppendPoint(plot, value);
    CRecordedSeries& series = m_series.at(plot);
    series.SetCapacity(static_cast<size_t>(std::max(m_view.PlotWidth(plot), 0)));
    series.Append(label, value);
}

void CPortMonitorLogic::Report() const
{
    if (std::ranges::all_of(m_series, [](const CRecordedSeries& s) { return s.Empty(); }))
    {
        ShowMessage(kNoDataText);
        return;
    }
    if (m_writer)
        m_writer(ReportData());
}
