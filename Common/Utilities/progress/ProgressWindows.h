#pragma once

#include <memory>

class CWorkingDlg;
class CWorkingView;

// The seam that opens the window of a progress dialog for a long operation. The windowed programs install
// one that opens a real window; until then a console one prints the status and details lines; tests
// install a scripted one that records and presses Cancel when told.
class CProgressWindows
{
public:
    virtual ~CProgressWindows() = default;
    // The window for dlg, shown at once; it lives as long as dlg does.
    virtual std::unique_ptr<CWorkingView> Open(CWorkingDlg& dlg) = 0;
};

// The progress windows in force; console ones until a program or test installs others.
CProgressWindows& GetProgressWindows();
// Installs windows (not owned; nullptr restores the console ones) and returns the ones replaced.
CProgressWindows* SetProgressWindows(CProgressWindows* windows);
