/*
 * Fills three editable date strings from the local clock, then parses them back to name a key file
 * holding the log switches as they stand at that moment.
 */
#include "DebugLogging.h"

#include "NumberNotation.h"
#include "UserPrompt.h"

#include <ctime>
#include <filesystem>

CDebugLogging::CDebugLogging()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0 and tm_year from 1900, hence the + 1 and + 1900 below.
    day = std::to_string(local.tm_mday);
    month = std::to_string(local.tm_mon + 1);
    year = std::to_string(local.tm_year + 1900);
}

std::string CDebugLogging::Caption() const
{
    return "Debug Log '" + DebugLogPath() + "'";
}

bool CDebugLogging::CreateDebugKey(const FolderChooser& chooseFolder)
{
    uint32_t d = 0, m = 0, y = 0;
    if (!ParseDwordEntry(day, &d, true) || !ParseDwordEntry(month, &m, true) ||
        !ParseDwordEntry(year, &y, true))
        return false;
    std::string folder;
    if (!chooseFolder(folder))
        return false;
    const std::string path = CDebugLog::KeyFilePath(folder, int(y), int(m), int(d));
    // With an error_code, a failed lookup gives false instead of throwing, so the question is
    // skipped.
    std::error_code error;
    if (std::filesystem::exists(path, error) &&
        GetUserPrompt().MessageBox("Do you want to overwrite the existing key file?", "Key File Exists",
                                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    DebugLogSwitches switches{};
    // Categories count from 1 and the array from 0: category 1 fills switches[0].
    for (int category = 1; category <= DEBUG_LOG_CATEGORIES; ++category)
        switches[category - 1] = DebugLogIsEnabled(category);
    CDebugLog::WriteKeyFile(folder, int(y), int(m), int(d), switches);
    return true;
}
