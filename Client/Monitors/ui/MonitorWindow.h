#pragma once

#include <QDialog>

#include <functional>

class QPushButton;

// What the monitor windows share: a modeless tool window that closing hides (its logic then lets the
// window go for another node), Enter applying the edits without closing, Escape closing.
class CMonitorWindow : public QDialog
{
    Q_OBJECT
public:
    explicit CMonitorWindow(QWidget* parent) : QDialog(parent, Qt::Window) {}

    // Closes as the main frame does when the connection closes.
    void OnClose();

protected:
    // The push-like "Enable"/"Disable" button, and the Report button (hidden until a report writer is
    // installed).
    QPushButton* MakeEnableButton(std::function<void(bool)> toggled);
    QPushButton* MakeReportButton(std::function<void()> report);

    virtual void CloseLogic() = 0;
    virtual void ApplyEdits() = 0;

    void closeEvent(QCloseEvent* event) override;
    void accept() override { ApplyEdits(); }
    void reject() override { close(); }
};
