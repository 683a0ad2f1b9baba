#include "QuilletDocument.h"

#include "FileChooser.h"
#include "LibraryBackups.h"
#include "LibraryFileName.h"
#include "ModuleFolder.h"
#include "QuilletTexts.h"
#include "SafeFile.h"
#include "SettingsStore.h"
#include "StringPrintf.h"

#include <ctime>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kBackupWarning = "Warning: Unable to create backup copies of current library files\n";

bool EndsWithNoCase(const std::string& text, const char* tail)
{
    const size_t n = std::char_traits<char>::length(tail);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

std::string FolderOf(const fs::path& path)
{
    std::string folder = path.parent_path().string();
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string FileNameOf(const std::string& path)
{
    return fs::path(path).filename().string();
}
} // namespace

std::string CQuilletDocument::Title() const
{
    if (!IsOpen())
        return kQuilletName;
    return std::string(kQuilletName) + " - " +
           LibraryCaption(m_index->GetCommonName(), m_deviceId, m_vendorId) +
           (m_modified ? " [Modified]" : "");
}

std::string CQuilletDocument::RegisterPath() const
{
    return JoinPath(m_folder, CanonicalLibraryName(m_revision, m_deviceId, m_vendorId) + ".twr");
}

std::string CQuilletDocument::IndexPath() const
{
    return JoinPath(m_folder, CanonicalLibraryName(m_revision, m_deviceId, m_vendorId) + ".twi");
}

bool CQuilletDocument::Open(const std::string& path)
{
    std::error_code error;
    const fs::path full = fs::absolute(path, error);
    const std::string name = full.stem().string();
    const std::string extension = full.extension().string();
    LibraryFileName parsed;
    if (!ParseLibraryFileName(name, parsed))
        return QuilletMessage("Invalid file format\n"), false;
    if (strcasecmp(extension.c_str(), ".twr") != 0)
        return QuilletMessage("Invalid file extension\n"), false;
    const std::string folder = FolderOf(full);
    const std::string indexPath = FindFileNoCase(folder, name + ".twi");
    if (indexPath.empty())
        return QuilletMessage("Index file not found."), false;
    if (!fs::is_regular_file(full, error))
        return QuilletMessage("Register file not found."), false;
    auto index = std::make_unique<CDeviceInfo>();
    if (!index->ReadFile(indexPath))
        return QuilletMessage("Unable to load index file"), false;
    auto library = std::make_unique<CRegisterInfo>(parsed.deviceId, parsed.vendorId);
    if (!library->ReadFile(full.string()))
        return QuilletMessage("Unable to load register file"), false;
    m_index = std::move(index);
    m_library = std::move(library);
    m_deviceId = parsed.deviceId;
    m_vendorId = parsed.vendorId;
    m_revision = parsed.revision;
    m_folder = folder;
    m_fileName = name;
    m_extension = extension;
    m_modified = false;
    return true;
}

bool CQuilletDocument::OpenFromCommandLine(const std::string& path)
{
    if (EndsWithNoCase(path, "twr"))
        return Open(path);
    if (EndsWithNoCase(path, "twi"))
        return Open(path.substr(0, path.size() - 1) + (path.back() == 'I' ? "R" : "r"));
    QuilletMessage("Unable to open " + path);
    return false;
}

std::string CQuilletDocument::TemplateFolder()
{
    std::string appDir;
    ReadRegString("Directories", "AppDir", "", appDir, HIVE_MACHINE);
    if (!appDir.empty() && !FindFileNoCase(appDir, "GenericSwitch.twr").empty())
        return appDir;
    return GetModuleDir();
}

void CQuilletDocument::New(const PEInformation& info, const std::string& templateFolder)
{
    bool loaded = false;
    bool askEndpoint = true;
    if (info.peType & kPETypeSwitch)
    {
        if (QuilletMessage("Do you want to load generic switch registers?", MB_YESNO) == IDYES)
        {
            askEndpoint = false;
            loaded = Open(JoinPath(templateFolder, "GenericSwitch.twr"));
        }
    }
    if (askEndpoint && (info.peType & (kPETypeBridge | kPETypeMemory | kPETypeProcessor)) &&
        QuilletMessage("Do you want to load generic endpoint registers?", MB_YESNO) == IDYES)
        loaded = Open(JoinPath(templateFolder, "GenericEndpoint.twr"));
    m_folder.clear();
    m_fileName.clear();
    m_extension.clear();
    m_revision = 0;
    if (!loaded)
    {
        m_index = std::make_unique<CDeviceInfo>();
        m_library = std::make_unique<CRegisterInfo>(info.deviceId, info.vendorId);
    }
    SetIdentity(info);
    m_modified = true;
}

void CQuilletDocument::SetIdentity(const PEInformation& info)
{
    m_deviceId = info.deviceId;
    m_vendorId = info.vendorId;
    m_library->SetIdentity(info.deviceId, info.vendorId);
    m_index->SetCommonName(info.commonName);
    m_index->SetPEType(info.peType);
    m_index->SetDefaultBitmapFile();
}

bool CQuilletDocument::ChooseSaveFolder(std::string& folder) const
{
    FileChooserRequest request;
    request.filter = "Tarnwick Library Register Files (*.twr)|*.twr|All Files|*.*||";
    request.defaultExtension = "twr";
    request.initialPath = CanonicalLibraryName(m_revision, m_deviceId, m_vendorId) + ".twr";
    request.save = true;
    std::string path;
    if (!GetFileChooser().Choose(request, path))
        return false;
    std::error_code error;
    folder = FolderOf(fs::absolute(path, error));
    return true;
}

bool CQuilletDocument::Save()
{
    if (!IsOpen())
        return false;
    std::string folder = m_folder;
    if (folder.empty() && !ChooseSaveFolder(folder))
        return false;
    if (!SaveInto(folder, true))
        return false;
    m_folder = folder;
    m_fileName = CanonicalLibraryName(m_revision, m_deviceId, m_vendorId);
    m_extension = ".twr";
    m_modified = false;
    return true;
}

bool CQuilletDocument::SaveToFolder(const std::string& folder)
{
    if (!IsOpen() || folder.empty())
        return false;
    const std::string target = folder.back() == '/' ? folder : folder + "/";
    if (!SaveInto(target, false))
        return false;
    m_folder = target;
    m_fileName = CanonicalLibraryName(m_revision, m_deviceId, m_vendorId);
    m_extension = ".twr";
    return true;
}

bool CQuilletDocument::SaveInto(const std::string& folder, bool saveMessages)
{
    const std::string name = CanonicalLibraryName(m_revision, m_deviceId, m_vendorId);
    std::vector<BackupFile> files;
    for (const char* extension : {".twr", ".twi"})
        files.push_back({FindFileNoCase(folder, name + extension), JoinPath(folder, name + extension)});
    // Both files are written beside their places first; neither replaces its file, and no backup is
    // made, unless both could be written, so the index always matches the library.
    PreparedFile index, library;
    if (!m_index->PrepareSave(files[1].target, index))
        return false;
    if (PrepareFileSafely(files[0].target, m_library->FormatFile(), library) != 0)
    {
        DiscardPreparedFile(index);
        QuilletMessage("Unable to save the register file " + files[0].target + ".", MB_OK | MB_ICONERROR);
        return false;
    }
    for (const BackupFile& file : files)
        if (!file.existing.empty() && file.existing != file.target)
            QuilletMessage("The file " + FileNameOf(file.existing) + " is saved as " +
                               FileNameOf(file.target) +
                               ", with its name in the letter case of the library files; the file of the old "
                               "name is kept as its backup.",
                           MB_OK | MB_ICONWARNING);
    if (!MakeBackups(files, FreeBackupNumber(files)))
    {
        QuilletMessage(kBackupWarning, MB_OK | MB_ICONWARNING);
        if (saveMessages)
            QuilletMessage("Unable to make backup files");
    }
    if (!CDeviceInfo::CommitSave(index))
    {
        DiscardPreparedFile(library);
        return false;
    }
    if (CommitPreparedFile(library) != 0)
    {
        QuilletMessage("Unable to save the register file " + files[0].target + ".", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

bool CQuilletDocument::SaveCheck()
{
    if (!IsOpen() || !m_modified)
        return true;
    const int32_t answer =
        QuilletMessage("Save changes to the current library file?", MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDNO)
        return true;
    if (answer == IDYES)
        return Save();
    return false;
}

std::string CQuilletDocument::PropertiesText() const
{
    const std::string path = RegisterPath();
    struct stat info
    {
    };
    if (stat(path.c_str(), &info) != 0)
        return path + "\n\nThe file does not exist yet.";
    char when[64] = "";
    struct tm local
    {
    };
    localtime_r(&info.st_mtime, &local);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    return StringPrintf("%s\n\nSize: %lld bytes\nModified: %s\nPermissions: %04o", path.c_str(),
                        static_cast<long long>(info.st_size), when,
                        static_cast<unsigned>(info.st_mode & 07777));
}
