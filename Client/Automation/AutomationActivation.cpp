#include "AutomationActivation.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

fs::path CAutomationActivation::UserFile()
{
    fs::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        data = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        data = fs::path(home) / ".local" / "share";
    if (data.empty())
        return {};
    return data / "dbus-1" / "services" / (std::string(kServiceName) + ".service");
}

std::string CAutomationActivation::FileText(const fs::path& program)
{
    return "[D-BUS Service]\nName=" + std::string(kServiceName) + "\nExec=" + program.string() + "\n";
}

bool CAutomationActivation::Install(const fs::path& program, std::string& error)
{
    const fs::path file = UserFile();
    if (file.empty())
    {
        error = "neither XDG_DATA_HOME nor HOME is set";
        return false;
    }
    if (!program.is_absolute() || program.string().find('\n') != std::string::npos)
    {
        error = "the program's path is not a plain absolute path: " + program.string();
        return false;
    }
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << FileText(program);
        if (!out.flush())
        {
            error = "cannot write " + temporary.string();
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, file, ec);
    if (ec)
    {
        error = "cannot write " + file.string() + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

bool CAutomationActivation::Remove(std::string& error)
{
    const fs::path file = UserFile();
    std::error_code ec;
    if (file.empty() || fs::remove(file, ec) || !ec)
        return true;
    error = "cannot remove " + file.string() + ": " + ec.message();
    return false;
}
