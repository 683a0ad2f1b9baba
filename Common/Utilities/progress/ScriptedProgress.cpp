/*
 * Installs itself on construction and puts the replaced progress windows back on destruction, so
 * nested instances have to end in reverse order.
 */
#include "ScriptedProgress.h"

CScriptedProgress::CScriptedProgress(CRecordingWorkingView::PumpAction onPump)
    : m_previous(SetProgressWindows(this)), m_onPump(std::move(onPump))
{
}

CScriptedProgress::~CScriptedProgress()
{
    SetProgressWindows(m_previous);
}

std::unique_ptr<CWorkingView> CScriptedProgress::Open(CWorkingDlg& dlg)
{
    m_windows.push_back(std::make_shared<CRecordingWorkingView::Record>());
    return std::make_unique<CRecordingWorkingView>(dlg, m_windows.back(), m_onPump);
}
