#include "UpdateCheck.h"

#include "Clock.h"
#include "InternetSession.h"
#include "InternetTransfer.h"
#include "NbMessageBox.h"
#include "SettingsStore.h"
#include "UpdateTransfer.h"
#include "UserPrompt.h"

namespace
{
constexpr int64_t kSecondsPerDay = 86400;
constexpr uint32_t kOwnVersion = 0x04010003;
// One byte more than the 4,096 the answer may take, so that a longer one is seen as such.
constexpr size_t kReadCap = 4097;

const char* const kNoInformation = "No software update information is available at this time.  This could "
                                   "potentially be due to a problem accessing the internet.";

int64_t Now()
{
    return GetClock().WallTimeMs() / 1000;
}

// The low 32 bits of the seconds since 1970, as "LastCheck" keeps them, widened again near now.
int64_t Widen(uint32_t stored, int64_t now)
{
    return (now & ~int64_t{0xFFFFFFFF}) | stored;
}
} // namespace

CUpdateCheck::CUpdateCheck(UpdateServer server, Reminder reminder, Notice notice)
    : m_server(std::move(server)), m_reminder(std::move(reminder)), m_notice(std::move(notice))
{
}

uint32_t CUpdateCheck::InstalledVersion()
{
    const int32_t installed = GetInstalledVersion("Tarnwick4");
    return installed == -1 ? kOwnVersion : uint32_t(installed);
}

// A missing "LastCheck" counts as long ago, and one in the future (the clock was set back) as due, so
// that no state of the settings stops the automatic check for good.
bool CUpdateCheck::Due()
{
    if (ReadRegDword(kSection, "CheckForUpdates", 1, HIVE_USER) == 0)
        return false;
    const int64_t now = Now();
    const uint32_t stored = ReadRegDword(kSection, "LastCheck", 0, HIVE_USER);
    const int64_t elapsed = stored == 0 ? INT64_MAX : now - Widen(stored, now);
    const uint32_t interval = ReadRegDword(kSection, "UpdateInterval", 0, HIVE_USER);
    if (elapsed >= 0 && elapsed / kSecondsPerDay < int64_t{interval})
        return false;
    if (interval == 0)
        return true;
    bool disable = false;
    if (!m_reminder || !m_reminder(disable))
        return false;
    if (disable)
        WriteRegDword(kSection, "CheckForUpdates", 0, HIVE_USER);
    return true;
}

CUpdateCheck::Outcome CUpdateCheck::CheckForUpdates(bool manual)
{
    if (!manual && !Due())
        return Outcome::NotDue;
    CInternetSession session("Tarnwick");
    if (!session.IsOpen())
    {
        ShowMessage("Unable to open internet connection in order to check for updates.");
        return Outcome::Failed;
    }
    if (!m_server.IsOnThisMachine() && !IsInternetConnected(&session))
    {
        ShowMessage("Unable to access internet in order to check for updates.");
        return Outcome::Failed;
    }
    std::vector<uint8_t> file;
    const TransferStatus fetched =
        FetchUpdateResource(session, m_server, m_server.ReleaseInfoAddress(), kReadCap, file);
    if (fetched == TransferStatus::OpenFailed || fetched == TransferStatus::NotAllowed)
    {
        ShowMessage("Unable to access update information from " + m_server.HostName() + ".");
        return Outcome::Failed;
    }
    ReleaseInfo info;
    const ReleaseInfoStatus status =
        file.size() == ReleaseInfo::kFileSize ? DecodeReleaseInfo(file, info) : ReleaseInfoStatus::BadSize;
    switch (status)
    {
    case ReleaseInfoStatus::Ok:
        break;
    case ReleaseInfoStatus::BadVersion:
        // A format this release does not know: silent at start-up; asked for, it says there is nothing.
        if (manual)
            ShowMessage(kNoInformation);
        return Outcome::Failed;
    case ReleaseInfoStatus::Corrupt:
    case ReleaseInfoStatus::DecipherFailed:
        ShowMessage("Update information is corrupt.  Unable to determine if updates are available.");
        return Outcome::Failed;
    default:
        CnbMessageBox().DoMessageBox(kMessageKey, kNoInformation, MB_OK);
        return Outcome::Failed;
    }
    if (InstalledVersion() >= info.version)
    {
        if (manual)
            ShowMessage("Tarnwick is up to date.");
        WriteRegDword(kSection, "LastCheck", uint32_t(Now()), HIVE_USER);
        return Outcome::UpToDate;
    }
    if (m_notice)
        m_notice(session, info);
    return Outcome::NewerShown;
}
