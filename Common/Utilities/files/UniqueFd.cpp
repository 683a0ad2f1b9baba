#include "UniqueFd.h"

#include <cerrno>
#include <unistd.h>

CUniqueFd& CUniqueFd::operator=(CUniqueFd&& other) noexcept
{
    if (this != &other)
    {
        Close();
        m_fd = other.Release();
    }
    return *this;
}

int CUniqueFd::Release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

int CUniqueFd::Close()
{
    if (m_fd < 0)
        return 0;
    // Linux frees the descriptor even when close fails, so it is never closed twice.
    const int result = ::close(Release());
    return result == 0 ? 0 : errno;
}
