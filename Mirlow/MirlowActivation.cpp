#include "MirlowActivation.h"

#include "SafeFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

std::string MirlowActivation::UserFile()
{
    std::string data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        data = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        data = std::string(home) + "/.local/share";
    return data.empty() ? std::string() : data + "/dbus-1/services/" + kServiceName + ".service";
}

bool MirlowActivation::Install(const std::string& program, std::string& text)
{
    const std::string file = UserFile();
    if (file.empty() || program.empty() || program[0] != '/' || program.find('\n') != std::string::npos)
    {
        text = "mirlow: cannot register: no settings folder or no plain path of the program";
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
    const int error = WriteFileSafely(
        file, "[D-BUS Service]\nName=" + std::string(kServiceName) + "\nExec=" + program + "\n", 0644);
    text = error == 0 ? "mirlow: registered in " + file
                      : "mirlow: cannot write " + file + ": " + std::strerror(error);
    return error == 0;
}

bool MirlowActivation::Remove(std::string& text)
{
    const std::string file = UserFile();
    std::error_code error;
    if (!file.empty() && !std::filesystem::remove(file, error) && error)
    {
        text = "mirlow: cannot remove " + file + ": " + error.message();
        return false;
    }
    text = "mirlow: registration removed";
    return true;
}
