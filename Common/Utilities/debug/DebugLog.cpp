/*
 * Appends diagnostic entries to one text file, filtered by category switches. Init must run first:
 * it fixes the path and loads the switches, and until then even entries of category 0 are dropped
 * in Append. An entry passes the switch test, is cut and prefixed, and is then written under the
 * mutex, which also guards the path; the switches are atomics, so testing a category takes no
 * lock. The free functions at the end forward to the single process-wide instance, and some of
 * them call Init themselves.
 */
#include "DebugLog.h"

#include "Clock.h"
#include "DesktopOpener.h"
#include "SafeFile.h"
#include "SettingsStore.h"
#include "ShellError.h"
#include "StringPrintf.h"
#include "UserFolders.h"
#include "UserPrompt.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Indexed by category - 1, so the order must follow the category numbers.
const char* const kValueNames[DEBUG_LOG_CATEGORIES] = {"General", "FindRoute",  "Discovery",
                                                       "PerfMon", "Middleware", "JTAG"};
constexpr size_t kMaxEntry = 1023;

bool IsSwitched(int category)
{
    return category >= 1 && category <= DEBUG_LOG_CATEGORIES;
}

// Creates folder and its parents, private to the user where it is new.
bool MakeFolders(const std::string& folder)
{
    // The search starts at 1 to skip the root slash: /a/b/c makes /a and /a/b here and /a/b/c
    // below. Results are ignored because parents usually exist already; a parent that could not be
    // made shows up as a failure of the last mkdir.
    for (size_t pos = folder.find('/', 1); pos != std::string::npos; pos = folder.find('/', pos + 1))
        mkdir(folder.substr(0, pos).c_str(), 0700);
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Opened for appending or emptying; never follows a link planted in place of the log, and never waits
// on a FIFO or device put there.
CUniqueFd OpenLog(const std::string& path, int mode)
{
    return OpenRegularFile(path, O_WRONLY | O_CREAT | O_NOFOLLOW | mode, 0600);
}

// Serves both writing and checking a key file, so the two cannot drift apart. With categories 2
// and 6 on, the line ends in 010001.
std::string KeyLine(int year, int month, int day, const DebugLogSwitches& switches)
{
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d ", year, month, day);
    std::string line = std::string("TarnwickDebugKey ") + date;
    for (bool on : switches)
        line += on ? '1' : '0';
    return line + "\n";
}

void TodayLocal(int& year, int& month, int& day)
{
    // The clock gives milliseconds, time_t counts seconds. Local time makes a key file's day begin
    // and end at the user's own midnight.
    const time_t now = static_cast<time_t>(GetClock().WallTimeMs() / 1000);
    tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
}

// A text cut to the 1,023 characters of an entry's text, keeping its line end so that the next entry
// still starts a line of its own.
std::string Cut(std::string_view text)
{
    std::string cut(text.substr(0, kMaxEntry));
    // A 1,500-character text ending in a newline keeps its first 1,022 characters, and the newline
    // takes the last place.
    if (text.size() > kMaxEntry && text.back() == '\n')
        cut.back() = '\n';
    return cut;
}

std::string Entry(int category, std::string_view text)
{
    char prefix[16];
    // The prefix comes on top of the text's limit: category 2 puts "02:" before up to 1,023
    // characters.
    std::snprintf(prefix, sizeof prefix, "%02d:", category);
    return prefix + Cut(text);
}

} // namespace

CDebugLog::CDebugLog(std::string folder) : m_folder(std::move(folder)) {}

CDebugLog& CDebugLog::GetInstance()
{
    static CDebugLog log;
    return log;
}

std::string CDebugLog::FindFolder() const
{
    if (!m_folder.empty())
        return m_folder;
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, since the log's place would then depend on the current
    // directory.
    if (state != nullptr && state[0] == '/')
        return std::string(state) + "/Hollisden";
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + "/.local/state/Hollisden";
}

DebugLogSwitches CDebugLog::ReadSwitches() const
{
    DebugLogSwitches switches{};
    std::string appDir;
    ReadRegString("Directories", "AppDir", "", appDir, HIVE_MACHINE);
    int year = 0, month = 0, day = 0;
    TodayLocal(year, month, day);
    // A valid key file decides all six switches; the stored settings are not merged in, so a 0 in
    // the key turns off a category the user has on.
    if (!appDir.empty() && ReadKeyFile(appDir, year, month, day, switches))
        return switches;
    for (int i = 0; i < DEBUG_LOG_CATEGORIES; ++i)
        switches[i] = ReadRegDword("Debug", kValueNames[i], 0, HIVE_USER) != 0;
    return switches;
}

void CDebugLog::Init()
{
    // Asked before every framework text; once the log is set up the answer costs no lock.
    if (m_ready.load())
        return;
    std::unique_lock<std::mutex> guard(m_lock);
    // Tested again because another thread may have finished the set-up while this one waited for
    // the lock.
    if (m_ready.load())
        return;
    const std::string folder = FindFolder();
    if (!folder.empty())
    {
        MakeFolders(folder);
        m_path = folder + "/Tarnwick.log";
    }
    const DebugLogSwitches switches = ReadSwitches();
    for (int i = 0; i < DEBUG_LOG_CATEGORIES; ++i)
        m_on[i].store(switches[i]);
    // Set last, so that a thread which skips the lock above finds the switches already loaded.
    m_ready.store(true);
    // Released before the message, so that other threads can go on logging while it is shown and
    // code run by it can take this non-recursive lock.
    guard.unlock();
    // Without a home there is no folder for the log, and entries are dropped.
    if (folder.empty())
    {
        char text[96];
        std::snprintf(text, sizeof text, "Unable to locate local temporary directory. Error %d", ENOENT);
        ShowMessage(text);
    }
}

std::string CDebugLog::Path() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_path;
}

bool CDebugLog::IsEnabled(int category) const
{
    if (category == DEBUG_LOG_ALWAYS)
        return true;
    return IsSwitched(category) && m_on[category - 1].load();
}

void CDebugLog::SetEnabled(int category, bool on)
{
    if (!IsSwitched(category))
        return;
    // The stored switch outlives the process, but a key file for the day still overrides it at the
    // next set-up. The result is ignored, so the switch takes effect in this process even if
    // storing fails.
    WriteRegDword("Debug", kValueNames[category - 1], on ? 1 : 0, HIVE_USER);
    m_on[category - 1].store(on);
}

void CDebugLog::Write(int category, const char* format, ...)
{
    // Tested before formatting, so that a category that is off costs no string building.
    if (!IsEnabled(category) || format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    WriteText(category, StringVPrintf(format, args));
    va_end(args);
}

void CDebugLog::WriteText(int category, std::string_view text)
{
    if (IsEnabled(category))
        Append(Entry(category, text));
}

void CDebugLog::WriteJtag(std::string_view text)
{
    if (IsEnabled(DEBUG_LOG_JTAG))
        Append("JTAG: " + Cut(text));
}

// One write per entry, under the lock, so that entries of different threads never mix.
void CDebugLog::Append(std::string_view entry)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_path.empty())
        return;
    const CUniqueFd fd = OpenLog(m_path, O_APPEND);
    if (fd)
        WriteAllToFd(fd.Get(), entry); // a lost entry is not reported
}

bool CDebugLog::Clear()
{
    std::unique_lock<std::mutex> guard(m_lock);
    const CUniqueFd fd = m_path.empty() ? CUniqueFd() : OpenLog(m_path, O_TRUNC);
    // Taken before the unlock and the message, which may change errno; it is used only when there
    // is no descriptor.
    const int error = m_path.empty() ? ENOENT : errno;
    guard.unlock();
    if (!fd)
    {
        char text[64];
        std::snprintf(text, sizeof text, "fopen failed with error %d\n", error);
        ShowMessage(text);
        return false;
    }
    return true;
}

void CDebugLog::Reset()
{
    // The folder given to the constructor stays, so a later Init sets up in the same place but
    // reads the switches anew.
    std::lock_guard<std::mutex> guard(m_lock);
    m_path.clear();
    for (std::atomic<bool>& on : m_on)
        on.store(false);
    m_ready.store(false);
}

std::string CDebugLog::KeyFilePath(const std::string& folder, int year, int month, int day)
{
    char name[48];
    std::snprintf(name, sizeof name, "TarnwickDebug_%04d%02d%02d.key", year, month, day);
    // An empty folder gets no slash, which would otherwise turn the name into a path in the root.
    return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
}

bool CDebugLog::WriteKeyFile(const std::string& folder, int year, int month, int day,
                             const DebugLogSwitches& switches)
{
    return WriteFileSafely(KeyFilePath(folder, year, month, day), KeyLine(year, month, day, switches),
                           0600) == 0;
}

bool CDebugLog::ReadKeyFile(const std::string& folder, int year, int month, int day,
                            DebugLogSwitches& switches)
{
    const CUniqueFd fd = OpenRegularFile(KeyFilePath(folder, year, month, day), O_RDONLY | O_NOFOLLOW);
    if (!fd)
        return false;
    // A valid key line has 35 characters. The larger buffer lets a file that is too long show its
    // extra bytes and fail the length check.
    char buffer[64];
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    return got > 0 &&
           ReadKeyText(std::string_view(buffer, static_cast<size_t>(got)), year, month, day, switches);
}

// The text must carry its own date as well, so that a renamed key of another day does not count.
bool CDebugLog::ReadKeyText(std::string_view text, int year, int month, int day, DebugLogSwitches& switches)
{
    const std::string expected = KeyLine(year, month, day, DebugLogSwitches{});
    // Position of the first switch digit: 35 characters less the newline and six digits gives 28,
    // the length of the fixed text and date before them.
    const size_t flags = expected.size() - 1 - DEBUG_LOG_CATEGORIES;
    if (text.size() != expected.size() ||
        text.compare(0, flags, std::string_view(expected).substr(0, flags)) != 0 || text.back() != '\n')
        return false;
    // Collected in a local copy, so that a bad digit halfway leaves the caller's switches as they
    // were.
    DebugLogSwitches read{};
    for (int i = 0; i < DEBUG_LOG_CATEGORIES; ++i)
    {
        const char c = text[flags + static_cast<size_t>(i)];
        if (c != '0' && c != '1')
            return false;
        read[i] = c == '1';
    }
    switches = read;
    return true;
}

void DebugLogInit()
{
    CDebugLog::GetInstance().Init();
}

bool DebugLogIsEnabled(int category)
{
    return CDebugLog::GetInstance().IsEnabled(category);
}

void DebugLogSetEnabled(int category, bool on)
{
    CDebugLog::GetInstance().SetEnabled(category, on);
}

void DebugLogWrite(int category, const char* format, ...)
{
    if (!DebugLogIsEnabled(category) || format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    // A variable argument list cannot be handed on to Write, so the text is formatted here and
    // passed on finished.
    CDebugLog::GetInstance().WriteText(category, StringVPrintf(format, args));
    va_end(args);
}

bool DebugLogClear()
{
    return CDebugLog::GetInstance().Clear();
}

std::string DebugLogPath()
{
    return CDebugLog::GetInstance().Path();
}

void DebugLogView()
{
    CDebugLog& log = CDebugLog::GetInstance();
    // The path is empty until set-up, so Init must come before Path.
    log.Init();
    const std::string path = log.Path();
    ShowShellError(GetDesktopOpener().Open(path), path);
}

void DebugLogWriteJtag(std::string_view text)
{
    CDebugLog::GetInstance().WriteJtag(text);
}

bool PlatformDebugWanted()
{
    // Before set-up every switch is off, so asking without Init would answer false whatever the
    // settings say.
    CDebugLog::GetInstance().Init();
    return CDebugLog::GetInstance().IsEnabled(DEBUG_LOG_MIDDLEWARE);
}

void PlatformDebugPrint(const char* text)
{
    CDebugLog::GetInstance().Init();
    if (text != nullptr)
        CDebugLog::GetInstance().WriteText(DEBUG_LOG_MIDDLEWARE, text);
}
