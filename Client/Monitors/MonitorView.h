#pragma once

#include <cstdint>
#include <string>

// What a monitor's logic asks of its window: its strip charts (numbered from 0), its one-second poll
// timer and a refresh of the controls from the logic's state. Tests give a recorder.
class CMonitorView
{
public:
    virtual ~CMonitorView() = default;

    virtual void AppendPoint(int plot, double value) = 0;
    virtual void ClearPlot(int plot) = 0;
    virtual void SetPlotColor(int plot, uint32_t colorRef) = 0;
    virtual void SetPlotAutoRange(int plot, bool on) = 0;
    virtual void SetPlotRange(int plot, double lower, double upper) = 0;
    virtual void SetPlotYUnits(int plot, const std::string& units) = 0;
    // The plot's current upper limit and its width in pixels.
    virtual double PlotUpper(int plot) const = 0;
    virtual int PlotWidth(int plot) const = 0;
    virtual void SetTimer(bool running) = 0;
    virtual void Refresh() = 0;
};
