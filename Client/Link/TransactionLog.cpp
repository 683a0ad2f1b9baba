#include "TransactionLog.h"

#include "SafeFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr size_t LINE_BUFFER = 1024;

// Opens path for writing without following a final symbolic link and only when it is a regular file
// (O_NONBLOCK keeps a FIFO from stalling the open); -1 otherwise.
int OpenRegular(const std::string& path, int extraFlags)
{
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | extraFlags, 0644);
    if (fd < 0)
        return -1;
    struct stat info = {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

CTransactionLog& CTransactionLog::GetInstance()
{
    static CTransactionLog log;
    return log;
}

bool CTransactionLog::CreateLogFile(const std::string& path)
{
    m_path = path;
    const int fd = OpenRegular(path, 0);
    if (fd < 0)
        return false;
    const bool emptied = ftruncate(fd, 0) == 0;
    close(fd);
    return emptied;
}

int32_t CTransactionLog::Enable(bool enabled)
{
    m_enabled = enabled;
    return 1;
}

void CTransactionLog::Write(const char* format, ...)
{
    if (!m_enabled)
        return;
    char text[LINE_BUFFER];
    va_list args;
    va_start(args, format);
    const int length = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length > 0)
        Append(text, std::min<size_t>(static_cast<size_t>(length), LINE_BUFFER - 1));
}

void CTransactionLog::WriteText(const std::string& text)
{
    Write("%s", text.c_str());
}

void CTransactionLog::WriteResult(int32_t status)
{
    if (status == 0)
        Write("Succeeded\n");
    else
        Write("Failed %d\n", status);
}

void CTransactionLog::Append(const char* text, size_t length)
{
    if (m_path.empty())
        return;
    const int fd = OpenRegular(m_path, O_APPEND);
    if (fd < 0)
        return;
    WriteAllToFd(fd, std::string_view(text, length)); // a lost line is not reported
    close(fd);
}
