#pragma once

#include "ProgressWindows.h"
#include "WorkingWindow.h"

#include <QPointer>
#include <QWidget>

// Opens each progress dialog's window over the program's active window.
class CQtProgressWindows : public CProgressWindows
{
public:
    std::unique_ptr<CWorkingView> Open(CWorkingDlg& dlg) override;

    // The window progress windows are placed over; by default the active window.
    void SetOwner(QWidget* owner) { m_owner = owner; }
    // The window opened last, while it lives.
    CWorkingWindow* LastWindow() const { return m_last; }

private:
    QPointer<QWidget> m_owner;
    QPointer<CWorkingWindow> m_last;
};
