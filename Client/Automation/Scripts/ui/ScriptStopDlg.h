#pragma once

#include <QDialog>

#include <functional>

class QPushButton;

// "Running Macro": shown while a macro runs longer than a moment, with the one way out of a macro that
// does not end. While it exists the person's input reaches only this window: the rest of the program
// waits for the macro, as it did while scripts ran on the user-interface thread.
class CScriptStopDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CScriptStopDlg(std::function<void()> stop, QWidget* parent = nullptr);
    ~CScriptStopDlg() override;

    QPushButton* StopButton() const { return m_stopButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    std::function<void()> m_stop;
    QPushButton* m_stopButton = nullptr;
};
