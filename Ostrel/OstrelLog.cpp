#include "OstrelLog.h"

#include "Clock.h"
#include "SafeFile.h"
#include "SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <ctime>
#include <locale.h>

COstrelLog::COstrelLog(std::function<void(const std::string&)> showLine) : m_showLine(std::move(showLine)) {}

std::string COstrelLog::Folder()
{
    std::string folder;
    ReadRegString("Directories", "ProbeLogDir", "", folder, HIVE_USER);
    return folder;
}

void COstrelLog::SetFolder(const std::string& folder)
{
    WriteRegString("Directories", "ProbeLogDir", folder, HIVE_USER);
}

std::string COstrelLog::FilePath()
{
    const std::string folder = Folder();
    if (folder.empty())
        return {};
    return folder.back() == '/' ? folder + kFileName : folder + "/" + kFileName;
}

void COstrelLog::Add(const std::string& line)
{
    if (m_showLine)
        m_showLine(line);
    const std::string path = FilePath();
    if (path.empty())
        return;
    CUniqueFd file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file && WriteAllToFd(file.Get(), line + "\n") == 0)
        fdatasync(file.Get()); // a flash operation cut short by a power cut still shows in the log
}

std::string COstrelLog::TimeStamp(int64_t secondsSince1970)
{
    const time_t seconds = time_t(secondsSince1970);
    tm local{};
    localtime_r(&seconds, &local);
    char text[64] = {};
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    strftime_l(text, sizeof text, "%d %B, %Y  %H:%M:%S", &local, c);
    freelocale(c);
    return text;
}

void COstrelLog::AddTimeStamp()
{
    Add(TimeStamp(GetClock().WallTimeMs() / 1000));
}
