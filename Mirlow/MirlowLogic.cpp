#include "MirlowLogic.h"

#include "DesktopOpener.h"
#include "ShellError.h"
#include "StringPrintf.h"
#include "UpdateTransfer.h"
#include "UserPrompt.h"

namespace
{
// The whole answer is read, up to one byte more than the 4,096 a release information file may take.
constexpr size_t kReadCap = 4097;

const char* DecodeFailureText(ReleaseInfoStatus status)
{
    switch (status)
    {
    case ReleaseInfoStatus::Empty:
        return "Unable to retrieve update info.";
    case ReleaseInfoStatus::TooShort:
        return "Invalid update info size.";
    case ReleaseInfoStatus::BadVersion:
        return "Invalid update info header. Unable to check for updates.";
    case ReleaseInfoStatus::BadSize:
        return "Invalid update info size..";
    case ReleaseInfoStatus::DecipherFailed:
        return "Decryption failed.";
    case ReleaseInfoStatus::Corrupt:
        return "Update information is corrupt.  Unable to determine if updates are available.";
    case ReleaseInfoStatus::Ok:
        break;
    }
    return "";
}
} // namespace

CMirlowLogic::CMirlowLogic(CInternetSession& session, UpdateServer server, FolderChooser chooseFolder)
    : m_session(session), m_server(std::move(server)), m_chooseFolder(std::move(chooseFolder))
{
}

bool CMirlowLogic::LoadReleaseInfo()
{
    m_loaded = false;
    std::vector<uint8_t> file;
    const TransferStatus fetched =
        FetchUpdateResource(m_session, m_server, m_server.ReleaseInfoAddress(), kReadCap, file);
    if (fetched == TransferStatus::OpenFailed || fetched == TransferStatus::NotAllowed)
    {
        ShowMessage("Unable to access update information from " + m_server.HostName() + ".");
        return false;
    }
    if (fetched == TransferStatus::TooLarge)
    {
        ShowMessage("Invalid update info size..");
        return false;
    }
    if (fetched != TransferStatus::Ok)
    {
        ShowMessage("Unable to retrieve update info.");
        return false;
    }
    const ReleaseInfoStatus status = DecodeReleaseInfo(file, m_info);
    if (status != ReleaseInfoStatus::Ok)
    {
        ShowMessage(DecodeFailureText(status));
        return false;
    }
    m_loaded = true;
    return true;
}

std::string CMirlowLogic::VersionLine() const
{
    return m_loaded ? "Latest Version Available: " + FormatReleaseVersion(m_info.version)
                    : "Unable to access update info.";
}

std::string CMirlowLogic::SizeLine() const
{
    return m_loaded ? StringPrintf("File Size: %u bytes", m_info.updateSize) : std::string();
}

void CMirlowLogic::SetStatus(const std::string& status)
{
    m_status = status;
    if (statusChanged)
        statusChanged();
}

void CMirlowLogic::ShowDownloadFailure(int status, const std::string& path)
{
    switch (TransferStatus(status))
    {
    case TransferStatus::OpenFailed:
        ShowMessage("Unable to access release information from " + m_server.MakerHostName() + ".");
        break;
    case TransferStatus::NotAllowed:
        ShowMessage(
            "The update file's address is not a secure (https) address of the update server, so it was "
            "not downloaded.");
        break;
    case TransferStatus::BadName:
        ShowMessage("The update file's name \"" + m_info.updateName +
                    "\" is not a plain file name, so it was not "
                    "downloaded.");
        break;
    case TransferStatus::CreateFailed:
        ShowMessage("Unable to create the local file.  Possible permissions problem.");
        break;
    case TransferStatus::ReadFailed:
        ShowMessage("Read error encountered.");
        break;
    case TransferStatus::WriteFailed:
        ShowMessage("Write error encountered.");
        break;
    case TransferStatus::TooLarge:
    case TransferStatus::SizeMismatch:
    case TransferStatus::CrcMismatch:
        SetStatus("Confirming integrity of downloaded file " + path);
        ShowMessage("Downloaded file is corrupt.  Please try again.");
        break;
    case TransferStatus::Stopped:
    case TransferStatus::Ok:
        break;
    }
    SetStatus("");
}

CMirlowLogic::DownloadEnd CMirlowLogic::DownloadNow(const TransferProgress& progress)
{
    std::string folder;
    if (!m_loaded || !m_chooseFolder || !m_chooseFolder("Where do you want to save the update file?", folder))
        return DownloadEnd::NotStarted;
    SetStatus("Downloading " + m_info.updateName + " to " + folder);
    const ExpectedFile expected{m_info.updateSize, 0, true, m_info.updateCrc};
    std::string path;
    const TransferStatus status = DownloadUpdateFile(m_session, m_server, m_info.updateAddress, folder,
                                                     m_info.updateName, expected, progress, path);
    if (status != TransferStatus::Ok)
    {
        ShowDownloadFailure(int(status), path);
        return DownloadEnd::Failed;
    }
    m_downloaded = path;
    SetStatus("");
    const int32_t answer =
        ShowMessage("File integrity has been confirmed.\n\nThe update is saved as " + path +
                        ".  It is not started from here: install it with your system's package "
                        "manager.\n\nDo you wish to "
                        "open its folder now?",
                    MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES)
    {
        ShowMessage("You can manually install the update at any time from " + path);
        return DownloadEnd::Saved;
    }
    ShowShellError(GetDesktopOpener().Open(folder), folder);
    return DownloadEnd::Shown;
}
