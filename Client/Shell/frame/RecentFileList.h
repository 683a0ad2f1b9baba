#pragma once

#include <string>
#include <vector>

// The File menu's list of recently opened maps, newest first, kept in the user's settings under
// section "MRU" as "MRU1", "MRU2", ...
class CRecentFileList
{
public:
    static constexpr int kSize = 16;
    // Menu texts are shortened to this many characters.
    static constexpr size_t kMaxDisplayLength = 30;

    void Read();
    void Write() const;

    // Puts path first (once).
    void Add(const std::string& path);
    void Remove(int index);
    int GetCount() const { return static_cast<int>(m_paths.size()); }
    const std::string& GetPath(int index) const { return m_paths[index]; }
    // "&1 name" for the menu, the path shortened to kMaxDisplayLength.
    std::string MenuText(int index) const;
    // A path as short as the menu shows it: whole when it fits, else its first folder, "..." and the
    // file name, else the file name, cut when even that is too long.
    static std::string ShortenPath(const std::string& path, size_t maxLength);

private:
    std::vector<std::string> m_paths;
};
