#pragma once

#include <cstddef>

class CWorkingDlg;

// The window of a progress dialog: it shows what its dialog logic holds and feeds the user's clicks
// back to it (CWorkingDlg::OnCancel and the like). The windowed programs open a window, command-line
// programs print, tests record.
class CWorkingView
{
public:
    virtual ~CWorkingView() = default;

    // Texts, captions, bar ranges and positions changed.
    virtual void Refresh(const CWorkingDlg& dlg) = 0;
    // Controls were shown or hidden: apply dlg.Layout().
    virtual void Relayout(const CWorkingDlg& dlg) = 0;
    // The details log grew while it is shown: the text from position from of dlg.Log() is new.
    virtual void ShowLogFrom(const CWorkingDlg& dlg, size_t from) = 0;
    // Dispatches what is pending for the program (input, timers, repaints), then returns; with wait, first
    // waits for something to arrive.
    virtual void Pump(bool wait) = 0;
};
