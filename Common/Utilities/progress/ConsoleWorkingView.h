#pragma once

#include "WorkingView.h"

#include <cstdio>
#include <string>

// See CConsoleProgress. Prints the caption once, each new status text, and every details line (shown
// or not: the console has no box to hide it in).
class CWorkingDlg;

class CConsoleWorkingView : public CWorkingView
{
public:
    CConsoleWorkingView(std::FILE* out, const CWorkingDlg& dlg);

    void Refresh(const CWorkingDlg& dlg) override;
    void Relayout(const CWorkingDlg&) override {}
    void ShowLogFrom(const CWorkingDlg&, size_t) override {}
    void Pump(bool) override;

private:
    // The lines the dialog appended since the last pump.
    void Flush();

    std::FILE* m_out;
    std::string m_caption;
    std::string m_status;
    size_t m_printed = 0;
    const CWorkingDlg& m_dlg;
};
