#pragma once

#include <filesystem>
#include <string>

// The session bus's activation file for the automation service: with it installed, a client's call
// starts Tarnwick when none is running. The per-user copy lives in the user's D-Bus services folder
// ($XDG_DATA_HOME/dbus-1/services, by default ~/.local/share/dbus-1/services).
class CAutomationActivation
{
public:
    static constexpr const char* kServiceName = "com.hollisden.Tarnwick";

    static std::filesystem::path UserFile();
    // The file's text for a program at program (an absolute path).
    static std::string FileText(const std::filesystem::path& program);
    // Writes the per-user file (through a temporary file renamed over it); false with a reason.
    static bool Install(const std::filesystem::path& program, std::string& error);
    // Removes it; an absent file counts as removed.
    static bool Remove(std::string& error);
};
