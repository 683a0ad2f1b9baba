/*
 * Holds the installed progress windows in an atomic pointer; while it is null, callers get a
 * console object built on first use.
 */
#include "ProgressWindows.h"

#include "ConsoleProgress.h"

#include <atomic>

namespace
{
std::atomic<CProgressWindows*> g_windows{nullptr};
}

CProgressWindows& GetProgressWindows()
{
    static CConsoleProgress console;
    CProgressWindows* windows = g_windows.load();
    return windows ? *windows : console;
}

CProgressWindows* SetProgressWindows(CProgressWindows* windows)
{
    return g_windows.exchange(windows);
}
