#pragma once

#include "ProgressWindows.h"

#include <cstdio>

// Progress for programs without a window: status texts and details lines go to the error stream as they
// come; there is nothing to press, so such operations are never cancelled.
class CConsoleProgress : public CProgressWindows
{
public:
    explicit CConsoleProgress(std::FILE* out = stderr);
    std::unique_ptr<CWorkingView> Open(CWorkingDlg& dlg) override;

private:
    std::FILE* m_out;
};
