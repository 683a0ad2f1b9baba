#include "ProcessStateReset.h"

#include "Clipboard.h"
#include "Clock.h"
#include "DebugLog.h"
#include "DesktopOpener.h"
#include "FileChooser.h"
#include "MemoryClipboard.h"
#include "NumberNotation.h"
#include "ProcessRunner.h"
#include "ProgressWindows.h"
#include "SettingsStore.h"
#include "UserPrompt.h"

#include <vector>

namespace
{
std::vector<void (*)()>& LibraryResets()
{
    static std::vector<void (*)()> resets;
    return resets;
}
} // namespace

bool CProcessStateReset::Add(void (*reset)())
{
    LibraryResets().push_back(reset);
    return true;
}

void CProcessStateReset::OnTestStart(const testing::TestInfo&)
{
    SetUserPrompt(nullptr);
    SetClock(nullptr);
    SetDesktopOpener(nullptr);
    SetClipboard(nullptr);
    SetFileChooser(nullptr);
    SetProcessRunner(nullptr);
    SetProgressWindows(nullptr);
    if (auto* clipboard = dynamic_cast<CMemoryClipboard*>(&GetClipboard()))
        clipboard->Clear();
    ResetSettingsStore();
    CDebugLog::GetInstance().Reset();
    SetDefaultBase(16);
    for (void (*reset)() : LibraryResets())
        reset();
}
