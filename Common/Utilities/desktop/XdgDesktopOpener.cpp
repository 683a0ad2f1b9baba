/*
 * Checks that the path exists, starts xdg-open on it and translates failures into shell results.
 * The check comes first because xdg-open's own exit status is never looked at.
 */
#include "XdgDesktopOpener.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace
{
int32_t MissingPathResult(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    struct stat folder
    {
    };
    // For "docs/a.txt" the folder "docs" is tested. A path with no slash, or only a leading one as
    // in "/a.txt", has no folder to test and counts as a missing file.
    if (slash != std::string::npos && slash > 0 && stat(path.substr(0, slash).c_str(), &folder) != 0)
        return SHELL_PATH_NOT_FOUND;
    return SHELL_FILE_NOT_FOUND;
}

int32_t SpawnFailureResult(int error)
{
    switch (error)
    {
    case ENOENT:
        return SHELL_NO_ASSOCIATION; // no xdg-open on this machine
    case EACCES:
    case EPERM:
        return SHELL_ACCESS_DENIED;
    default:
        return SHELL_OUT_OF_MEMORY;
    }
}
} // namespace

int32_t CXdgDesktopOpener::Open(const std::string& path)
{
    struct stat info
    {
    };
    if (stat(path.c_str(), &info) != 0)
        return errno == EACCES ? SHELL_ACCESS_DENIED : MissingPathResult(path);
    std::string program = "xdg-open";
    std::string argument = path;
    // The argument array needs writable char pointers, hence the local string copies.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
    if (error != 0)
        return SpawnFailureResult(error);
    // Reaped in the background so that no zombie stays behind.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    // Success means the command was started, not that a viewer opened.
    return SHELL_SUCCESS;
}
