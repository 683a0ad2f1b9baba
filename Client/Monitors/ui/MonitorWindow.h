#pragma once

#include <QDialog>

#include <functional>

class CChartSet;
class QHBoxLayout;
class QLayout;
class QPushButton;

// What the monitor windows share: a modeless tool window that closing hides (its logic then lets the
// window go for another node), Enter applying the edits without closing, Escape closing, and the row of
// its buttons.
class CMonitorWindow : public QDialog
{
    Q_OBJECT
public:
    explicit CMonitorWindow(QWidget* parent) : QDialog(parent, Qt::Window) {}

    // Closes as the main frame does when the connection closes.
    void OnClose();
    QPushButton* EnableButton() const { return m_enable; }
    // Null in a window that does not report.
    QPushButton* ReportButton() const { return m_report; }

protected:
    // The row of the window's buttons: the push-like "Enable"/"Disable" button and, where report is given,
    // the Report button (hidden until a report writer is installed). The window adds its own after them.
    QHBoxLayout* MakeButtonRow(std::function<void(bool)> toggled, std::function<void()> report = {});
    // A window of traces: each trace's controls beside its chart, one row a trace with the charts taking
    // the width, and the Enable button below.
    void LayOutTraces(const CChartSet& charts, int traces, const std::function<QLayout*(int)>& controls,
                      std::function<void(bool)> toggled);
    // The Enable button as the logic's monitoring stands.
    void ShowMonitoring(bool on, const char* enableText);

    virtual void CloseLogic() = 0;
    virtual void ApplyEdits() = 0;

    void closeEvent(QCloseEvent* event) override;
    void accept() override { ApplyEdits(); }
    void reject() override { close(); }

    QPushButton* m_enable = nullptr;
    QPushButton* m_report = nullptr;
    // Set while the window shows the logic's state, so the controls' signals do not go back to it.
    bool m_refreshing = false;
};
