#include "TraceRanges.h"

#include "MonitorView.h"

void CTraceRanges::SetAutoRange(int trace, bool on)
{
    m_auto.at(trace) = on;
    m_view.SetPlotAutoRange(trace, on);
    if (!on)
        m_maxY[trace] = static_cast<int>(m_view.PlotUpper(trace));
    m_view.Refresh();
}

void CTraceRanges::SetMaxY(int trace, int value)
{
    if (value != static_cast<int>(m_view.PlotUpper(trace)))
        m_view.SetPlotRange(trace, 0, value);
    m_maxY.at(trace) = value;
}
