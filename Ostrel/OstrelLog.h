#pragma once

#include <functional>
#include <string>

// The tool's log: every line goes to the window's list and is appended to "Tarnwick_Probe_Log.txt" in
// the folder the setting "Directories", "ProbeLogDir" names (created when missing).
class COstrelLog
{
public:
    static constexpr const char* kFileName = "Tarnwick_Probe_Log.txt";

    explicit COstrelLog(std::function<void(const std::string&)> showLine);

    void Add(const std::string& line);
    // The time stamp that opens every operation, "%d %B, %Y  %H:%M:%S" in the C locale.
    void AddTimeStamp();

    static std::string Folder();
    static void SetFolder(const std::string& folder);
    // The log file's path; "" while no folder is set.
    static std::string FilePath();
    static std::string TimeStamp(int64_t secondsSince1970);

private:
    std::function<void(const std::string&)> m_showLine;
};
