#pragma once

#include "DebugLog.h"

#include <functional>
#include <string>

// The Debug Logging dialog's logic: the six categories switched at once (no OK step), emptying and
// showing the log, and the debug key file that switches logging for one day.
class CDebugLogging
{
public:
    // Asks for the folder of a new key file; false when the person cancels.
    using FolderChooser = std::function<bool(std::string& folder)>;

    CDebugLogging();

    // "Debug Log '<path>'".
    std::string Caption() const;
    bool IsEnabled(int category) const { return DebugLogIsEnabled(category); }
    void SetEnabled(int category, bool on) { DebugLogSetEnabled(category, on); }
    void ClearLog() { DebugLogClear(); }
    void ViewLog() { DebugLogView(); }

    // Today's local date, as the date fields start.
    std::string day;
    std::string month;
    std::string year;

    // "Create Debug Key" with the date fields: false when a field does not read, no folder is chosen,
    // or the person keeps an existing key file. A file that cannot be written is passed over.
    bool CreateDebugKey(const FolderChooser& chooseFolder);
};
