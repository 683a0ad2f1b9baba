#include "QtProgressWindows.h"

#include "WorkingWindow.h"

#include <QApplication>

std::unique_ptr<CWorkingView> CQtProgressWindows::Open(CWorkingDlg& dlg)
{
    QWidget* owner = m_owner ? m_owner.data() : QApplication::activeWindow();
    auto window = std::make_unique<CWorkingWindow>(dlg, owner);
    window->show();
    m_last = window.get();
    return window;
}
