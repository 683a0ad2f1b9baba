#include "SiblingProgram.h"

#include "DesktopOpener.h"
#include "ProcessRunner.h"
#include "SettingsStore.h"
#include "ShellError.h"
#include "UserPrompt.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace
{
int32_t ShellResultOf(int32_t error)
{
    switch (error)
    {
    case 0:
        return SHELL_SUCCESS;
    case EACCES:
    case EPERM:
        return SHELL_ACCESS_DENIED;
    case ENOMEM:
        return SHELL_OUT_OF_MEMORY;
    case ENOTDIR:
        return SHELL_PATH_NOT_FOUND;
    default:
        return SHELL_FILE_NOT_FOUND;
    }
}

bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}
} // namespace

std::string RunningProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

void RunSiblingProgram(const std::string& name)
{
    std::string folder;
    ReadRegString("Directories", "AppDir", RunningProgramFolder(), folder, HIVE_MACHINE);
    if (folder.empty())
    {
        ShowMessage("Application directory not found.");
        return;
    }
    const std::string path = (std::filesystem::path(folder) / name).string();
    ProcessRequest request;
    request.program = path;
    const int32_t error = IsPlainName(name) ? GetProcessRunner().StartDetached(request) : ENOENT;
    if (error != 0)
        ShowShellError(ShellResultOf(error), path);
}
