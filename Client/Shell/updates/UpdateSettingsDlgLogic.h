#pragma once

#include <string>

// The update reminder settings: whether the timed check runs at start-up and every how many days (0 to
// 30; 0 at every start-up). The day count can only be edited while the check is on.
class CUpdateSettingsDlgLogic
{
public:
    CUpdateSettingsDlgLogic();

    bool enabled;
    std::string days;

    bool DaysEditable() const { return enabled; }
    // OK: false with the range message when the day count is not 0 to 30; otherwise writes the settings.
    bool Save(std::string& error);
};
