/*
 * Finds the user's home and documents folders. DocumentsFolder passes the result of HomeFolder to
 * DocumentsFromUserDirs and falls back to a fixed subfolder when that finds no usable line.
 */
#include "UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // A user without an entry gives 0 with found still null. pw_dir points into buffer, so it is
    // copied into the returned string.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return {};
}

// The line XDG_DOCUMENTS_DIR="$HOME/..." of user-dirs.dirs, as xdg-user-dirs writes it; only absolute
// paths and paths under $HOME count.
static std::string DocumentsFromUserDirs(const std::string& home)
{
    std::string config = home + "/.config";
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        config = xdg;
    std::ifstream file(config + "/user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    for (std::string line; std::getline(file, line);)
    {
        // The length test keeps the key's own opening quote from passing as the closing one.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string path = line.substr(key.size(), line.size() - key.size() - 1);
        if (path.rfind("$HOME", 0) == 0)
            path = home + path.substr(5);
        if (!path.empty() && path[0] == '/')
            return path;
    }
    return {};
}

std::string DocumentsFolder()
{
    const std::string home = HomeFolder();
    const std::string fromFile = DocumentsFromUserDirs(home);
    return fromFile.empty() ? home + "/Documents" : fromFile;
}
