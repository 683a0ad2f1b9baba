/*
 * Gives each dialog its own console view, all writing to one stream.
 */
#include "ConsoleProgress.h"

#include "ConsoleWorkingView.h"

CConsoleProgress::CConsoleProgress(std::FILE* out) : m_out(out) {}

std::unique_ptr<CWorkingView> CConsoleProgress::Open(CWorkingDlg& dlg)
{
    return std::make_unique<CConsoleWorkingView>(m_out, dlg);
}
