/*
 * Replaces files so that the target holds either its old contents or the complete new ones.
 * PrepareFileSafely resolves links, writes a temporary file beside the target and flushes it;
 * CommitPreparedFile renames it over the target and flushes the folder. Between the two,
 * PreparedFile carries the names, and a non-empty temp means a file is waiting to be committed or
 * discarded. The reading half opens regular files only and reads them up to a size limit. Errors
 * are passed on as errno values, except in ReadFileLimited.
 */
#include "SafeFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

int WriteAllToFd(int fd, std::string_view contents)
{
    size_t done = 0;
    while (done < contents.size())
    {
        const ssize_t written = ::write(fd, contents.data() + done, contents.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno and would repeat forever, so it is reported as EIO.
        if (written <= 0)
            return written < 0 ? errno : EIO;
        done += static_cast<size_t>(written);
    }
    return 0;
}

namespace
{
constexpr int kMaxLinks = 40; // as the kernel follows them

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that path leads to through symbolic links (path itself when it is none); a dangling link
// leads to the file it would create. Returns 0 or the errno of the walk.
int FollowLinks(std::string& path)
{
    for (int hops = 0; hops < kMaxLinks; ++hops)
    {
        struct stat st = {};
        // A failing lstat also ends the walk with success, which lets a path that does not exist
        // yet through as a new file.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0)
            return errno;
        const std::string next(target, static_cast<size_t>(length));
        // A relative target counts from the folder of the link, not the working directory:
        // /a/b/link leading to ../c becomes /a/b/../c.
        path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
    return ELOOP;
}

// A file without any write permission is read-only for everybody, the super-user included, as a
// read-only file is for the Windows tools whose files these are.
int CheckReplaceable(const std::string& path, const struct stat& st)
{
    if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT)
        return errno;
    return (st.st_mode & 0222) == 0 ? EACCES : 0;
}

// A temporary name beside path that nobody else uses: created exclusively, so the umask applies to mode.
CUniqueFd CreateTemporary(const std::string& path, mode_t mode, std::string& temp)
{
    static std::atomic<uint64_t> counter{0};
    const uint64_t start = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // The counter gives each attempt, from any thread, a different value, and the process id
        // separates processes. This only makes clashes rare; O_EXCL below is what guarantees a new
        // file, and EEXIST leads to the next attempt.
        uint64_t bits =
            (start ^ (static_cast<uint64_t>(::getpid()) << 32)) + 0x9E3779B97F4A7C15ull * ++counter;
        std::string suffix;
        for (int i = 0; i < 8; ++i, bits /= 36)
            suffix += letters[bits % 36];
        // The same folder as the target keeps the later rename within one file system, where it is
        // atomic.
        temp = FolderOf(path) + "/." + NameOf(path) + "." + suffix;
        CUniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return CUniqueFd();
}

int WriteAndCheck(int fd, std::string_view contents, const struct stat* old)
{
    if (int error = WriteAllToFd(fd, contents))
        return error;
    // fchmod ignores the umask, so the old permissions return exactly. It comes before fsync so
    // that the flush covers the mode as well.
    if ((old != nullptr && ::fchmod(fd, old->st_mode & 07777) != 0) || ::fsync(fd) != 0)
        return errno;
    struct stat written = {};
    if (::fstat(fd, &written) != 0)
        return errno;
    return static_cast<size_t>(written.st_size) == contents.size() ? 0 : EIO;
}

// Flushes the folder's entry for the renamed file; a file system that cannot flush folders says EINVAL.
int FlushFolder(const std::string& folder)
{
    CUniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return errno;
    return ::fsync(dir.Get()) == 0 || errno == EINVAL ? 0 : errno;
}
} // namespace

int PrepareFileSafely(const std::string& path, std::string_view contents, PreparedFile& prepared,
                      mode_t newFileMode)
{
    prepared = {path, ""};
    // rename replaces a link itself rather than the file behind it, so the link has to be resolved
    // first.
    if (int error = FollowLinks(prepared.target))
        return error;
    struct stat old = {};
    const bool replacing = ::stat(prepared.target.c_str(), &old) == 0;
    if (int error = replacing ? CheckReplaceable(prepared.target, old) : 0)
        return error;
    std::string temp;
    // While replacing, 0600 keeps the contents from other users until WriteAndCheck applies the
    // old file's mode.
    CUniqueFd fd = CreateTemporary(prepared.target, replacing ? 0600 : newFileMode, temp);
    if (!fd)
        return errno;
    int error = WriteAndCheck(fd.Get(), contents, (replacing && S_ISREG(old.st_mode)) ? &old : nullptr);
    // Closing can report a late write error, but an earlier error takes precedence.
    if (int closed = fd.Close(); error == 0)
        error = closed;
    if (error != 0)
    {
        ::unlink(temp.c_str());
        return error;
    }
    prepared.temp = temp;
    return 0;
}

int CommitPreparedFile(PreparedFile& prepared)
{
    // Nothing is waiting: the preparation failed, or the file was already committed or discarded.
    if (prepared.temp.empty())
        return EINVAL;
    if (::rename(prepared.temp.c_str(), prepared.target.c_str()) != 0)
    {
        // Saved first because the unlink in DiscardPreparedFile may change errno.
        const int error = errno;
        DiscardPreparedFile(prepared);
        return error;
    }
    // The temporary name is gone after the rename. An error from the flush below therefore means
    // that the new file is in place but its folder entry may not be on disk yet.
    prepared.temp.clear();
    return FlushFolder(FolderOf(prepared.target));
}

void DiscardPreparedFile(PreparedFile& prepared)
{
    if (!prepared.temp.empty())
        ::unlink(prepared.temp.c_str());
    prepared.temp.clear();
}

int WriteFileSafely(const std::string& path, std::string_view contents, mode_t newFileMode)
{
    PreparedFile prepared;
    if (int error = PrepareFileSafely(path, contents, prepared, newFileMode))
        return error;
    return CommitPreparedFile(prepared);
}

CUniqueFd OpenRegularFile(const std::string& path, int flags, mode_t mode)
{
    // O_NONBLOCK keeps the open from waiting for the other end of a FIFO, which the check below
    // then refuses.
    CUniqueFd fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode));
    struct stat st = {};
    if (fd && (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)))
    {
        fd.Close();
        // Set after Close, which could overwrite it.
        errno = EINVAL;
    }
    return fd;
}

FileReadResult ReadFileLimited(const std::string& path, size_t maxBytes, std::string& bytes)
{
    const CUniqueFd fd = OpenRegularFile(path, O_RDONLY);
    struct stat st = {};
    if (!fd || ::fstat(fd.Get(), &st) != 0)
        return FileReadResult::CannotOpen;
    const size_t size = static_cast<size_t>(st.st_size);
    // The size comes from the open descriptor, so it belongs to the file being read even if the
    // path is replaced meanwhile.
    if (size > maxBytes)
        return FileReadResult::TooLarge;
    std::string content;
    try
    {
        content.resize(size);
    }
    catch (const std::bad_alloc&)
    {
        return FileReadResult::TooLarge;
    }
    size_t done = 0;
    while (done < size)
    {
        const ssize_t got = ::read(fd.Get(), content.data() + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        // 0 here means the file became shorter after its size was taken. Bytes added since then
        // are not read.
        if (got <= 0)
            return FileReadResult::ReadFailed;
        done += static_cast<size_t>(got);
    }
    // Handed over only when complete, so bytes stays unchanged on every failure.
    bytes = std::move(content);
    return FileReadResult::Ok;
}
