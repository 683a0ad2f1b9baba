#include "LibraryBackups.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

std::string BackupPath(const std::string& target, int n)
{
    return target + "." + std::to_string(n) + ".bak";
}

int FreeBackupNumber(const std::vector<BackupFile>& files)
{
    std::error_code error;
    for (int n = 0;; ++n)
    {
        bool free = true;
        for (const BackupFile& file : files)
            free = free && !fs::exists(fs::symlink_status(BackupPath(file.target, n), error));
        if (free)
            return n;
    }
}

namespace
{
// A second name for the file's data; a copy where the file system has no hard links for it. A file
// reached through a symbolic link is kept by its data, never as another link to the live file, which
// the save is about to replace. Never replaces a file.
bool KeepCopy(const std::string& from, const std::string& to)
{
    if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    std::error_code error;
    return fs::copy_file(from, to, fs::copy_options::none, error);
}

bool MoveAside(const std::string& from, const std::string& to)
{
    if (!KeepCopy(from, to))
        return false;
    return unlink(from.c_str()) == 0;
}
} // namespace

bool MakeBackups(const std::vector<BackupFile>& files, int n)
{
    bool ok = true;
    for (const BackupFile& file : files)
    {
        if (file.existing.empty())
            continue;
        const std::string backup = BackupPath(file.target, n);
        ok = (file.existing == file.target ? KeepCopy(file.existing, backup)
                                           : MoveAside(file.existing, backup)) &&
             ok;
    }
    return ok;
}
