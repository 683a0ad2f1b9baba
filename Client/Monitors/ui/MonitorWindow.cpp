/*
 * Gives the monitor windows their common closing, button row and trace layout. Closing by either
 * route first has the derived window's logic let go through CloseLogic, then takes the window off
 * the screen. LayOutTraces builds the controls of each trace before the button row, so m_enable
 * stays null until they all exist.
 */
#include "MonitorWindow.h"

#include "ChartSet.h"
#include "OScopeCtrl.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

void CMonitorWindow::OnClose()
{
    CloseLogic();
    hide();
}

void CMonitorWindow::closeEvent(QCloseEvent* event)
{
    CloseLogic();
    event->accept();
}

QHBoxLayout* CMonitorWindow::MakeButtonRow(std::function<void(bool)> toggled, std::function<void()> report)
{
    m_enable = new QPushButton(tr("Enable"), this);
    m_enable->setCheckable(true);
    // An auto-default button in a dialog could be pressed by Enter typed in an edit field.
    m_enable->setAutoDefault(false);
    // Uses clicked, not toggled: setChecked in ShowMonitoring then changes the button without
    // calling the logic back.
    connect(m_enable, &QPushButton::clicked, this, std::move(toggled));
    auto* row = new QHBoxLayout;
    row->addWidget(m_enable);
    if (report)
    {
        m_report = new QPushButton(tr("Report"), this);
        m_report->setAutoDefault(false);
        m_report->setVisible(false);
        connect(m_report, &QPushButton::clicked, this, std::move(report));
        row->addWidget(m_report);
    }
    return row;
}

void CMonitorWindow::LayOutTraces(const CChartSet& charts, int traces,
                                  const std::function<QLayout*(int)>& controls,
                                  std::function<void(bool)> toggled)
{
    auto* grid = new QGridLayout;
    for (int t = 0; t < traces; ++t)
    {
        grid->addLayout(controls(t), t, 0);
        grid->addWidget(charts.Chart(t), t, 1);
    }
    grid->setColumnStretch(1, 1);
    QHBoxLayout* buttons = MakeButtonRow(std::move(toggled));
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void CMonitorWindow::ShowMonitoring(bool on, const char* enableText)
{
    m_enable->setChecked(on);
    m_enable->setText(tr(enableText));
}
