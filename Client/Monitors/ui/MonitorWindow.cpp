#include "MonitorWindow.h"

#include <QCloseEvent>
#include <QPushButton>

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

QPushButton* CMonitorWindow::MakeEnableButton(std::function<void(bool)> toggled)
{
    auto* button = new QPushButton(tr("Enable"), this);
    button->setCheckable(true);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, std::move(toggled));
    return button;
}

QPushButton* CMonitorWindow::MakeReportButton(std::function<void()> report)
{
    auto* button = new QPushButton(tr("Report"), this);
    button->setAutoDefault(false);
    button->setVisible(false);
    connect(button, &QPushButton::clicked, this, std::move(report));
    return button;
}
