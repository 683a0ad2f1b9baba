#pragma once

#include "ChartSet.h"
#include "MonitorWindow.h"
#include "PerfMonReportData.h"

#include <QPushButton>

#include <memory>

// A monitor window over its logic class: the logic, the strip charts it plots into (their timer ticks the
// logic, a refresh shows its state again), and what every such window does with them.
template <typename LogicT>
class CMonitorWindowOf : public CMonitorWindow
{
public:
    LogicT& Logic() { return *m_logic; }
    CChartSet& Charts() { return *m_charts; }
    // Installs the writer of the Report button; the button shows while there is one.
    void SetReportWriter(PerfMonReportWriter writer)
    {
        m_logic->SetReportWriter(std::move(writer));
        m_report->setVisible(m_logic->CanReport());
    }
    // Shows the logic's state.
    virtual void Refresh() = 0;

protected:
    CMonitorWindowOf(QWidget* parent, int charts)
        : CMonitorWindow(parent), m_charts(new CChartSet(
                                      this, charts, [this] { m_logic->Tick(); }, [this] { Refresh(); }))
    {
    }
    void CloseLogic() override { m_logic->Close(); }

    CChartSet* m_charts;
    std::unique_ptr<LogicT> m_logic;
};
