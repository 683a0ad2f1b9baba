#include "LibraryBackups.h"

#include <cerrno>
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
// A second name for the file; a copy where the file system has no hard links. Never replaces a file.
bool KeepCopy(const std::string& from, const std::string& to)
{
    if (link(from.c_str(), to.c_str()) == 0)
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
