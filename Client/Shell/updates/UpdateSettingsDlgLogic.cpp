#include "UpdateSettingsDlgLogic.h"

#include "SettingsStore.h"
#include "UpdateCheck.h"

#include <charconv>

CUpdateSettingsDlgLogic::CUpdateSettingsDlgLogic()
    : enabled(ReadRegDword(CUpdateCheck::kSection, "CheckForUpdates", 1, HIVE_USER) != 0),
      days(std::to_string(ReadRegDword(CUpdateCheck::kSection, "UpdateInterval", 0, HIVE_USER)))
{
}

bool CUpdateSettingsDlgLogic::Save(std::string& error)
{
    uint32_t count = 0;
    if (enabled)
    {
        const auto [end, problem] = std::from_chars(days.data(), days.data() + days.size(), count);
        if (days.empty() || problem != std::errc() || end != days.data() + days.size() || count > 30)
        {
            error = "Please enter an integer between 0 and 30.";
            return false;
        }
    }
    WriteRegDword(CUpdateCheck::kSection, "CheckForUpdates", enabled ? 1 : 0, HIVE_USER);
    if (enabled)
        WriteRegDword(CUpdateCheck::kSection, "UpdateInterval", count, HIVE_USER);
    return true;
}
