#pragma once

#include "WorkingLayout.h"
#include "WorkingView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A progress window for tests: keeps what a real window would have shown, and runs a test's action on
// each pump, as a person clicking while the operation runs.
class CRecordingWorkingView : public CWorkingView
{
public:
    struct Record
    {
        std::vector<std::string> captions;
        std::vector<std::string> statusTexts; // each change, in order
        std::vector<WorkingLayout> layouts;   // each re-layout, in order
        std::string shownLog;                 // what the details box holds
        int pumps = 0;
    };
    using PumpAction = std::function<void(CWorkingDlg& dlg, int pump)>;

    CRecordingWorkingView(CWorkingDlg& dlg, std::shared_ptr<Record> record, PumpAction onPump);

    void Refresh(const CWorkingDlg& dlg) override;
    void Relayout(const CWorkingDlg& dlg) override;
    void ShowLogFrom(const CWorkingDlg& dlg, size_t from) override;
    void Pump(bool wait) override;

private:
    CWorkingDlg& m_dlg;
    std::shared_ptr<Record> m_record;
    PumpAction m_onPump;
    bool m_detailsShown = false;
};
