#include "UpdateInfoDlgLogic.h"

#include "DesktopOpener.h"
#include "ShellError.h"
#include "SiblingProgram.h"
#include "StringPrintf.h"
#include "UpdateCheck.h"
#include "UpdateTransfer.h"
#include "UserPrompt.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace
{
constexpr uint64_t kMaxNotesBytes = 16u << 20;

bool IsDocumentName(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == "txt" || extension == "htm" || extension == "html" || extension == "pdf";
}
} // namespace

CUpdateInfoDlgLogic::CUpdateInfoDlgLogic(CInternetSession& session, UpdateServer server, ReleaseInfo info)
    : m_session(session), m_server(std::move(server)), m_info(std::move(info))
{
}

std::string CUpdateInfoDlgLogic::CurrentVersionText() const
{
    return FormatReleaseVersion(CUpdateCheck::InstalledVersion());
}

std::string CUpdateInfoDlgLogic::NewVersionText() const
{
    return FormatReleaseVersion(m_info.version, true);
}

std::string CUpdateInfoDlgLogic::FileNameText() const
{
    return m_info.updateName;
}

std::string CUpdateInfoDlgLogic::AvailableText() const
{
    return "A newer version of Tarnwick is now available for download from " + m_server.MakerHostName();
}

bool CUpdateInfoDlgLogic::ViewReleaseNotes()
{
    const std::string name = ReleaseFileName(m_info.notesName);
    if (name.empty() || !IsDocumentName(name))
    {
        ShowMessage("Unable to download readme file.");
        return false;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "tarnwick-notes-XXXXXX").string();
    if (!mkdtemp(folder.data()))
    {
        ShowMessage(StringPrintf("Unable to locate local temporary directory. Error %d", errno));
        return false;
    }
    const ExpectedFile expected{0, kMaxNotesBytes, false, 0};
    if (DownloadUpdateFile(m_session, m_server, m_info.notesAddress, folder, name, expected, {},
                           m_notesPath) != TransferStatus::Ok)
    {
        std::filesystem::remove_all(folder);
        ShowMessage("Unable to download readme file.");
        return false;
    }
    ShowShellError(GetDesktopOpener().Open(m_notesPath), m_notesPath);
    return true;
}

void CUpdateInfoDlgLogic::GetUpdate()
{
    RunSiblingProgram("mirlow");
}
