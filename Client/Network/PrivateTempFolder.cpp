#include "PrivateTempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

CPrivateTempFolder::CPrivateTempFolder(const std::string& prefix)
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
    {
        m_error = error.value();
        return;
    }
    // mkdtemp makes the folder with mode 0700 under a name nobody can guess or take first.
    std::string pattern = (base / (prefix + ".XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
    {
        m_error = errno;
        return;
    }
    m_path = pattern;
}

CPrivateTempFolder::~CPrivateTempFolder()
{
    if (!m_path.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}
