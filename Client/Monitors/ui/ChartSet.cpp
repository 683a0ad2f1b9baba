#include "ChartSet.h"

#include "GatedTimer.h"
#include "OScopeCtrl.h"

#include <QWidget>

CChartSet::CChartSet(QWidget* window, int charts, std::function<void()> tick, std::function<void()> refresh)
    : QObject(window), m_timer(new CGatedTimer(this)), m_refresh(std::move(refresh))
{
    for (int i = 0; i < charts; ++i)
    {
        auto* chart = new COScopeCtrl(window);
        chart->setObjectName(QStringLiteral("chart%1").arg(i));
        chart->setMinimumSize(360, 110);
        chart->SetTraceCount(1);
        chart->SetAutoRange(true, 0);
        chart->SetTraceColor(0x00FFFF, 0);
        chart->SetXUnits(QString());
        m_charts.push_back(chart);
    }
    connect(m_timer, &CGatedTimer::Tick, this, std::move(tick));
}

bool CChartSet::TimerRunning() const
{
    return m_timer->IsActive();
}

void CChartSet::AppendPoint(int plot, double value)
{
    m_charts.at(plot)->AppendPoint(&value);
}

void CChartSet::ClearPlot(int plot)
{
    m_charts.at(plot)->Reset();
}

void CChartSet::SetPlotColor(int plot, uint32_t colorRef)
{
    m_charts.at(plot)->SetTraceColor(colorRef, 0);
}

void CChartSet::SetPlotAutoRange(int plot, bool on)
{
    m_charts.at(plot)->SetAutoRange(on, 0);
}

void CChartSet::SetPlotRange(int plot, double lower, double upper)
{
    m_charts.at(plot)->SetRange(lower, upper, 0);
}

void CChartSet::SetPlotYUnits(int plot, const std::string& units)
{
    m_charts.at(plot)->SetYUnits(QString::fromStdString(units));
}

double CChartSet::PlotUpper(int plot) const
{
    double upper = 0;
    m_charts.at(plot)->GetRange(nullptr, &upper);
    return upper;
}

int CChartSet::PlotWidth(int plot) const
{
    return m_charts.at(plot)->GetPlotWidth();
}

void CChartSet::SetTimer(bool running)
{
    if (running && !m_timer->IsActive())
        m_timer->Start(1000);
    else if (!running)
        m_timer->Stop();
}

void CChartSet::Refresh()
{
    if (m_refresh)
        m_refresh();
}
