#pragma once

#include "UniqueFd.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

// The one way the suite's files are written and read whole (settings, maps, register libraries, device
// indexes, logs).

// Writes contents to path so that the file is either the old one or the whole new one: the bytes go to
// a temporary file in the same folder, are flushed and checked, the temporary replaces the file by a
// rename and the folder is flushed. A symbolic link keeps pointing where it did: the file it leads to is
// the one replaced, with its temporary beside it. An existing read-only file is not replaced (EACCES),
// also for a user whom the system would let write it. A replaced file keeps its mode; a new one gets
// newFileMode less the umask. Returns 0, or the errno of the step that failed (the old file is then
// untouched).
int WriteFileSafely(const std::string& path, std::string_view contents, mode_t newFileMode = 0666);

// WriteFileSafely in two halves, for a save of several files of which none may replace its file until
// all have been written: the new contents wait, written and checked, in a temporary beside the file.
struct PreparedFile
{
    std::string target; // the file it replaces (symbolic links followed)
    std::string temp;   // its temporary; empty once committed or discarded
};
// The first half: 0, or the errno of the step that failed (nothing is left behind then).
int PrepareFileSafely(const std::string& path, std::string_view contents, PreparedFile& prepared,
                      mode_t newFileMode = 0666);
// The second half: the temporary replaces its file. 0, or the errno of the step that failed (the
// temporary is removed and the old file untouched).
int CommitPreparedFile(PreparedFile& prepared);
// Drops a prepared file's temporary; its file stays as it was.
void DiscardPreparedFile(PreparedFile& prepared);

// Writes all of contents to fd, going on after interruptions and short writes. Returns 0, or the errno
// of the write that failed (EIO when one wrote nothing).
int WriteAllToFd(int fd, std::string_view contents);

// Opens path with flags (and mode, for O_CREAT) only when it is a regular file: a FIFO, a device or a
// folder in its place neither stalls the open nor is used, and errno is then EINVAL.
CUniqueFd OpenRegularFile(const std::string& path, int flags, mode_t mode = 0600);

enum class FileReadResult
{
    Ok,
    CannotOpen, // missing, not a regular file, or not readable
    TooLarge,   // larger than the limit, or no memory for it
    ReadFailed, // fewer bytes than the file holds
};

// Reads the whole regular file at path, at most maxBytes of it.
FileReadResult ReadFileLimited(const std::string& path, size_t maxBytes, std::string& bytes);
