#pragma once

#include "WorkingView.h"

#include <QDialog>

class CWorkingDlg;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

// The progress window: a modeless dialog showing what its CWorkingDlg holds. Every details line pumps
// the program's events, so the window (and the rest of the program, within the busy gate) stays live
// while the operation runs on this thread. It cannot be closed while the operation runs.
class CWorkingWindow : public QDialog, public CWorkingView
{
    Q_OBJECT

public:
    CWorkingWindow(CWorkingDlg& dlg, QWidget* parent);

    void Refresh(const CWorkingDlg& dlg) override;
    void Relayout(const CWorkingDlg& dlg) override;
    void ShowLogFrom(const CWorkingDlg& dlg, size_t from) override;
    void Pump(bool wait) override;

    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* DetailsButton() const { return m_details; }
    QPushButton* CopyButton() const { return m_copy; }
    QToolButton* PinButton() const { return m_pin; }
    QPlainTextEdit* LogBox() const { return m_log; }
    // The operation's state, the whole log included (the box holds it only while the details show).
    const CWorkingDlg& Dlg() const { return m_dlg; }
    QProgressBar* Bar(int bar) const { return bar == 1 ? m_bar1 : m_bar2; }
    QLabel* StatusLine() const { return m_status; }

    // Closing (Escape, the title bar) is refused while the operation runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void CopyLog();
    void FitHeight();

    CWorkingDlg& m_dlg;
    QLabel* m_status = nullptr;
    QProgressBar* m_bar1 = nullptr;
    QProgressBar* m_bar2 = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_details = nullptr;
    QPushButton* m_copy = nullptr;
    QToolButton* m_pin = nullptr;
    bool m_logShown = false;
};
