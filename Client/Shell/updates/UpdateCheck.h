#pragma once

#include "ReleaseInfo.h"
#include "UpdateServer.h"

#include <functional>

class CInternetSession;

// The check for a newer release: once at start-up when the user's schedule says so, and on demand.
// The schedule lives in the user's "SystemSettings": "CheckForUpdates" (1; 0 stops the automatic
// check), "LastCheck" (seconds since 1970 of the last check that found Tarnwick up to date) and
// "UpdateInterval" (days between automatic checks, 0 to 30; 0 checks at every start without asking).
class CUpdateCheck
{
public:
    static constexpr const char* kSection = "SystemSettings";
    static constexpr const char* kMessageKey = "SoftwareUpdateCheck";

    // The reminder: true for Yes; disable says whether its box was ticked.
    using Reminder = std::function<bool(bool& disable)>;
    // The update notice, shown with the open session and the release information.
    using Notice = std::function<void(CInternetSession& session, const ReleaseInfo& info)>;

    enum class Outcome
    {
        NotDue, // automatic, and the schedule says not now (or the reminder was declined)
        Failed, // ended with its message (or silently, for an unknown format)
        UpToDate,
        NewerShown,
    };

    CUpdateCheck(UpdateServer server, Reminder reminder, Notice notice);

    Outcome CheckForUpdates(bool manual);

    // The installed version, packed as the release information packs it: the build's own (4.1.3).
    static uint32_t InstalledVersion();

private:
    bool Due();

    UpdateServer m_server;
    Reminder m_reminder;
    Notice m_notice;
};
