#include "SafeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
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
        if (written <= 0)
            return written < 0 ? errno : EIO;
        done += static_cast<size_t>(written);
    }
    return 0;
}

namespace
{
// The new file keeps the old one's permissions; a new file gets the usual rw-r--r--.
mode_t ModeFor(const std::string& path)
{
    struct stat old = {};
    return ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : 0644;
}

int WriteAndCheck(int fd, const std::string& contents, mode_t mode)
{
    if (int error = WriteAllToFd(fd, contents))
        return error;
    if (::fsync(fd) != 0 || ::fchmod(fd, mode) != 0)
        return errno;
    struct stat written = {};
    if (::fstat(fd, &written) != 0)
        return errno;
    return static_cast<size_t>(written.st_size) == contents.size() ? 0 : EIO;
}
} // namespace

int WriteFileSafely(const std::string& path, const std::string& contents)
{
    const std::filesystem::path target(path);
    std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return errno;
    int error = WriteAndCheck(fd, contents, ModeFor(path));
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temp.c_str());
    return error;
}
