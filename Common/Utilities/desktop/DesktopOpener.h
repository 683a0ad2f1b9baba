#pragma once

#include <cstdint>
#include <string>

// Shell results keep their Win32 numbers: above 32 is success, 32 or less names the failure.
constexpr int32_t SHELL_FILE_NOT_FOUND = 2;
constexpr int32_t SHELL_PATH_NOT_FOUND = 3;
constexpr int32_t SHELL_ACCESS_DENIED = 5;
constexpr int32_t SHELL_OUT_OF_MEMORY = 8;
constexpr int32_t SHELL_SHARING_VIOLATION = 26;
constexpr int32_t SHELL_ASSOCIATION_INCOMPLETE = 27;
constexpr int32_t SHELL_NO_ASSOCIATION = 31;
constexpr int32_t SHELL_SUCCESS = 42;

// The seam that hands a file or folder to the desktop's default action (open a document in its
// viewer, a page in the browser, start a program). Tests install a recorder.
class CDesktopOpener
{
public:
    virtual ~CDesktopOpener() = default;
    // Returns a shell result (see above).
    virtual int32_t Open(const std::string& path) = 0;
};

// The opener in force; xdg-open until a program or test installs another.
CDesktopOpener& GetDesktopOpener();
// Installs opener (not owned; nullptr restores xdg-open) and returns the one it replaces.
CDesktopOpener* SetDesktopOpener(CDesktopOpener* opener);
