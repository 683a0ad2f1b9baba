#pragma once

#include <string>
#include <vector>

// One file of a library about to be saved: target is the path it is written to, existing the file now
// in its place (the same path, another spelling of it, or empty when there is none).
struct BackupFile
{
    std::string existing;
    std::string target;
};

// The backup name "<target>.<n>.bak".
std::string BackupPath(const std::string& target, int n);

// The smallest n from 0 for which no file has a backup named with n.
int FreeBackupNumber(const std::vector<BackupFile>& files);

// Keeps every existing file under the backup name of number n. A file saved under its own path stays
// in place (the backup is a second hard link to its data, or a copy; never a symbolic link), so that it is
// still there should its new contents fail to be written; a file of another spelling moves to the backup, so
// that no second copy of the library remains beside the new one. No backup replaces a file. False when any
// backup failed.
bool MakeBackups(const std::vector<BackupFile>& files, int n);
