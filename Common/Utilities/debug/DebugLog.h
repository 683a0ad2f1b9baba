#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

// Categories of the debug log. 0 is always on; 1 to 6 are switched on and off separately.
constexpr int DEBUG_LOG_ALWAYS = 0;
constexpr int DEBUG_LOG_GENERAL = 1;
constexpr int DEBUG_LOG_FIND_ROUTE = 2;
constexpr int DEBUG_LOG_DISCOVERY = 3;
constexpr int DEBUG_LOG_PERFMON = 4;
constexpr int DEBUG_LOG_MIDDLEWARE = 5;
constexpr int DEBUG_LOG_JTAG = 6;
constexpr int DEBUG_LOG_CATEGORIES = 6;

// Switches of categories 1 to 6, in that order.
using DebugLogSwitches = std::array<bool, DEBUG_LOG_CATEGORIES>;

// The one diagnostic log of the program: a plain text file "Tarnwick.log" in the user's state folder
// ($XDG_STATE_HOME/Hollisden, else ~/.local/state/Hollisden), created 0600. Each entry is the category as
// two digits, a colon and the text, which brings its own line end. The file is opened for each entry and
// closed again, so that it can be read, emptied or deleted while the program runs; a link, FIFO or device
// in its place is never written and the entry is dropped. Safe to use from any thread; entries never
// interleave inside a line.
class CDebugLog
{
public:
    // folder: where the log lies; empty for the user's state folder, found at set-up.
    explicit CDebugLog(std::string folder = {});
    CDebugLog(const CDebugLog&) = delete;
    CDebugLog& operator=(const CDebugLog&) = delete;

    // The log of the process.
    static CDebugLog& GetInstance();

    // Sets the log up once: finds the file and takes the switches from today's debug key file in the
    // application folder, else from the settings (section "Debug"). Until then nothing is written.
    void Init();
    // The file's path; empty until set up.
    std::string Path() const;

    // 0 always; 1 to 6 their switch; any other number false.
    bool IsEnabled(int category) const;
    // Switches category 1 to 6 and stores the switch in the user's settings; other numbers do nothing.
    void SetEnabled(int category, bool on);

    // printf-style; when the category is on, appends the entry. Texts are cut at 1,023 characters
    // (keeping a final line end). An entry that cannot be written is dropped.
    void Write(int category, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The text as it stands, never used as a format.
    void WriteText(int category, std::string_view text);
    // A text of the JTAG adapter library: "JTAG: " and the text without a category, while category 6 is on.
    void WriteJtag(std::string_view text);
    // Empties the file; shows "fopen failed with error %d\n" when it cannot be opened.
    bool Clear();
    // Back to the state before set-up: no path, every switch off. For tests.
    void Reset();

    // The debug key file that switches logging for one calendar day.
    static std::string KeyFilePath(const std::string& folder, int year, int month, int day);
    // Writes the key file of that date; false when it cannot be written.
    static bool WriteKeyFile(const std::string& folder, int year, int month, int day,
                             const DebugLogSwitches& switches);
    // The switches of the key file of that date; false when there is none or it cannot be read.
    static bool ReadKeyFile(const std::string& folder, int year, int month, int day,
                            DebugLogSwitches& switches);
    // The switches of a key file's text for that date; false (switches untouched) when it is not one.
    static bool ReadKeyText(std::string_view text, int year, int month, int day, DebugLogSwitches& switches);

private:
    std::string FindFolder() const;
    DebugLogSwitches ReadSwitches() const;
    void Append(std::string_view entry);

    std::string m_folder;
    mutable std::mutex m_lock;
    std::string m_path;
    std::atomic<bool> m_ready{false};
    std::array<std::atomic<bool>, DEBUG_LOG_CATEGORIES> m_on{};
};

// The process's log, as the program's parts call it.
void DebugLogInit();
bool DebugLogIsEnabled(int category);
void DebugLogSetEnabled(int category, bool on);
void DebugLogWrite(int category, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool DebugLogClear();
std::string DebugLogPath();
// Opens the log in the desktop's viewer; a failure shows the shell's error text with the path.
void DebugLogView();
void DebugLogWriteJtag(std::string_view text);
// The fabric framework's debug-text callback: sets the log up, then writes the text under category 5.
void PlatformDebugPrint(const char* text);
// Whether the framework's texts are kept (its category of the log is on).
bool PlatformDebugWanted();
