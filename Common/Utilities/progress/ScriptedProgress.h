#pragma once

#include "ProgressWindows.h"
#include "RecordingWorkingView.h"

#include <memory>
#include <vector>

// Progress windows for tests: records every window opened and runs the test's action on each pump
// (press Cancel at the third line, say). It installs itself as the progress windows in force for its
// lifetime, so a failing test leaves nothing behind.
class CScriptedProgress : public CProgressWindows
{
public:
    explicit CScriptedProgress(CRecordingWorkingView::PumpAction onPump = {});
    ~CScriptedProgress() override;
    CScriptedProgress(const CScriptedProgress&) = delete;
    CScriptedProgress& operator=(const CScriptedProgress&) = delete;

    std::unique_ptr<CWorkingView> Open(CWorkingDlg& dlg) override;

    // One record for each window opened, in order; records outlive their windows.
    const std::vector<std::shared_ptr<CRecordingWorkingView::Record>>& Windows() const { return m_windows; }
    const CRecordingWorkingView::Record& Last() const { return *m_windows.back(); }

private:
    CProgressWindows* m_previous;
    CRecordingWorkingView::PumpAction m_onPump;
    std::vector<std::shared_ptr<CRecordingWorkingView::Record>> m_windows;
};
