/*
 * Appends formatted text to a log file, opening the file anew for each write instead of holding it
 * open. Output passes through one fixed-size buffer and reaches the file only when logging is
 * enabled and CreateLogFile has set a path; otherwise it is dropped without an error.
 */
#include "TransactionLog.h"

#include "SafeFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr size_t LINE_BUFFER = 1024;

// Opened for writing without following a final symbolic link, and only when it is a regular file.
CUniqueFd OpenLog(const std::string& path, int extraFlags)
{
    return OpenRegularFile(path, O_WRONLY | O_CREAT | O_NOFOLLOW | extraFlags, 0644);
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
    const CUniqueFd fd = OpenLog(path, 0);
    // Emptied through the descriptor, so only after OpenLog has accepted the file. m_path stays
    // set even if this fails.
    return fd && ftruncate(fd.Get(), 0) == 0;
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
    // vsnprintf returns the untruncated length, so a 3000-character line is clipped to the 1023
    // characters text really holds.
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
    const CUniqueFd fd = OpenLog(m_path, O_APPEND);
    if (fd)
        WriteAllToFd(fd.Get(), std::string_view(text, length)); // a lost line is not reported
}
