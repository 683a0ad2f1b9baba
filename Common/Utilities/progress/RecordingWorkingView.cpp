#include "RecordingWorkingView.h"

#include "WorkingDlg.h"

CRecordingWorkingView::CRecordingWorkingView(CWorkingDlg& dlg, std::shared_ptr<Record> record,
                                             PumpAction onPump)
    : m_dlg(dlg), m_record(std::move(record)), m_onPump(std::move(onPump))
{
}

void CRecordingWorkingView::Refresh(const CWorkingDlg& dlg)
{
    if (m_record->captions.empty() || m_record->captions.back() != dlg.Caption())
        m_record->captions.push_back(dlg.Caption());
    if (m_record->statusTexts.empty() || m_record->statusTexts.back() != dlg.StatusText())
        m_record->statusTexts.push_back(dlg.StatusText());
}

// Showing the box puts the whole log into it, as the real window does.
void CRecordingWorkingView::Relayout(const CWorkingDlg& dlg)
{
    m_record->layouts.push_back(dlg.Layout());
    if (dlg.DetailsShown() && !m_detailsShown)
        m_record->shownLog = dlg.Log();
    m_detailsShown = dlg.DetailsShown();
}

void CRecordingWorkingView::ShowLogFrom(const CWorkingDlg& dlg, size_t from)
{
    m_record->shownLog += dlg.Log().substr(from);
}

// With wait, a real window would block until an event came; a test that gives no action would loop
// forever, so the pump then ends the wait by closing the window as a person would.
void CRecordingWorkingView::Pump(bool wait)
{
    const int pump = ++m_record->pumps;
    if (m_onPump)
        m_onPump(m_dlg, pump);
    else if (wait)
        m_dlg.OnClose();
}
