#pragma once

#include "InternetTransfer.h"
#include "ReleaseInfo.h"
#include "UpdateServer.h"

#include <functional>
#include <string>

class CInternetSession;

// What the update manager's dialog does: it loads the release information once, shows the newest
// version and the size of its file, and downloads that file into a folder the user picks, checked
// against the announced size and CRC-32 before it takes its name. A downloaded release is never run from
// here: the user is told where it is and may have its folder opened.
class CMirlowLogic
{
public:
    // Asks for a folder; false when cancelled.
    using FolderChooser = std::function<bool(const std::string& title, std::string& folder)>;

    enum class DownloadEnd
    {
        NotStarted, // not loaded, or no folder chosen
        Failed,
        Saved, // verified and in place; the folder was not opened
        Shown, // verified, and its folder handed to the desktop
    };

    CMirlowLogic(CInternetSession& session, UpdateServer server, FolderChooser chooseFolder);

    // Fetches and checks the release information; false with the failure shown.
    bool LoadReleaseInfo();
    bool Loaded() const { return m_loaded; }
    const ReleaseInfo& Info() const { return m_info; }

    // The dialog's two lines: "Latest Version Available: 4.1.5" and "File Size: 12345678 bytes", or
    // "Unable to access update info." and "" when nothing is loaded.
    std::string VersionLine() const;
    std::string SizeLine() const;
    // The status line, and who is told when it changes.
    const std::string& StatusLine() const { return m_status; }
    std::function<void()> statusChanged;

    DownloadEnd DownloadNow(const TransferProgress& progress = {});
    // Where the last verified download is.
    const std::string& DownloadedPath() const { return m_downloaded; }

private:
    void SetStatus(const std::string& status);
    void ShowDownloadFailure(int status, const std::string& path);

    CInternetSession& m_session;
    UpdateServer m_server;
    FolderChooser m_chooseFolder;
    ReleaseInfo m_info;
    bool m_loaded = false;
    std::string m_status;
    std::string m_downloaded;
};
