#pragma once

#include <string>

// The update manager's session-bus activation file ($XDG_DATA_HOME/dbus-1/services, by default
// ~/.local/share/dbus-1/services, com.hollisden.Mirlow.service), so that a client's call starts it.
struct MirlowActivation
{
    static constexpr const char* kServiceName = "com.hollisden.Mirlow";

    static std::string UserFile();
    // Writes the file for the program at program (an absolute path) or removes it; false with a reason
    // in text, which otherwise says what was done.
    static bool Install(const std::string& program, std::string& text);
    static bool Remove(std::string& text);
};
