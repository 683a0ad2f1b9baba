#pragma once

#include "ReleaseInfo.h"
#include "UpdateServer.h"

#include <string>

class CInternetSession;

// The update notice: the installed and the new version, the update file's name, the maker's web host,
// and its two actions.
class CUpdateInfoDlgLogic
{
public:
    CUpdateInfoDlgLogic(CInternetSession& session, UpdateServer server, ReleaseInfo info);

    std::string CurrentVersionText() const; // "4.1.3"
    std::string NewVersionText() const;     // "4.1.004"
    std::string FileNameText() const;
    std::string AvailableText() const;

    // Downloads the release notes into a fresh temporary folder and opens them; false with the failure
    // shown. Only a plain file name of a document kind (txt, htm, html, pdf) is saved and opened.
    bool ViewReleaseNotes();
    // Starts the update manager beside this program.
    void GetUpdate();

    const std::string& NotesPath() const { return m_notesPath; }

private:
    CInternetSession& m_session;
    UpdateServer m_server;
    ReleaseInfo m_info;
    std::string m_notesPath;
};
