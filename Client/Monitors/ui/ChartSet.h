#pragma once

#include "MonitorView.h"

#include <QObject>

#include <functional>
#include <vector>

class CGatedTimer;
class COScopeCtrl;
class QWidget;

// A monitor window's strip charts and poll timer, as its logic asks for them: each chart is set up with
// one trace, automatic range and empty X units, the timer ticks once a second while the busy gate is
// open, and a refresh goes to the window's own function.
class CChartSet : public QObject, public CMonitorView
{
    Q_OBJECT
public:
    CChartSet(QWidget* window, int charts, std::function<void()> tick, std::function<void()> refresh);

    COScopeCtrl* Chart(int plot) const { return m_charts.at(plot); }
    bool TimerRunning() const;

    void AppendPoint(int plot, double value) override;
    void ClearPlot(int plot) override;
    void SetPlotColor(int plot, uint32_t colorRef) override;
    void SetPlotAutoRange(int plot, bool on) override;
    void SetPlotRange(int plot, double lower, double upper) override;
    void SetPlotYUnits(int plot, const std::string& units) override;
    double PlotUpper(int plot) const override;
    int PlotWidth(int plot) const override;
    void SetTimer(bool running) override;
    void Refresh() override;

private:
    std::vector<COScopeCtrl*> m_charts;
    CGatedTimer* m_timer;
    std::function<void()> m_refresh;
};
