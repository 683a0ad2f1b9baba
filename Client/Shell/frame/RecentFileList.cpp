/*
 * Keeps the recent paths in a vector without repeats, newest at index 0, and carries them to and
 * from numbered values in the user's settings. Read replaces the list in memory and Write stores
 * it, while Add and Remove change memory only, so a change lasts only once Write has run. MenuText
 * labels an entry through ShortenPath.
 */
#include "RecentFileList.h"

#include "SettingsStore.h"

#include <algorithm>

namespace
{
constexpr const char* kSection = "MRU";

std::string ValueName(int index)
{
    return "MRU" + std::to_string(index + 1);
}
} // namespace

void CRecentFileList::Read()
{
    m_paths.clear();
    for (int i = 0; i < kSize; ++i)
    {
        std::string path;
        ReadRegString(kSection, ValueName(i), "", path, HIVE_USER);
        if (!path.empty() && std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end())
            m_paths.push_back(path);
    }
}

void CRecentFileList::Write() const
{
    // Slots past the end are written as empty text, so that a removed entry does not come back at
    // the next Read.
    for (int i = 0; i < kSize; ++i)
        WriteRegString(kSection, ValueName(i), i < GetCount() ? m_paths[i] : std::string(), HIVE_USER);
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
    m_paths.insert(m_paths.begin(), path);
    if (GetCount() > kSize)
        m_paths.resize(kSize);
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < GetCount())
        m_paths.erase(m_paths.begin() + index);
}

std::string CRecentFileList::MenuText(int index) const
{
    // The last digit of the number is the mnemonic: "&1" ... "&9", "1&0" ... "1&6".
    std::string number = std::to_string(index + 1);
    number.insert(number.size() - 1, "&");
    return number + " " + ShortenPath(m_paths[index], kMaxDisplayLength);
}

std::string CRecentFileList::ShortenPath(const std::string& path, size_t maxLength)
{
    if (path.size() <= maxLength)
        return path;
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searching from 1 steps over the leading slash of an absolute path: at 30 characters,
    // "/home/user/projects/maps/lab.twm" (32) becomes "/home/.../lab.twm".
    const size_t firstEnd = path.find('/', path[0] == '/' ? 1 : 0);
    if (firstEnd != std::string::npos && firstEnd < slash)
    {
        const std::string shortened = path.substr(0, firstEnd) + "/.../" + name;
        if (shortened.size() <= maxLength)
            return shortened;
    }
    if (name.size() <= maxLength)
        return name;
    return name.substr(0, maxLength - 3) + "...";
}
