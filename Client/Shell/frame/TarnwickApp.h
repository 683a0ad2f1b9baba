#pragma once

#include "TarnwickCommandLine.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What starting the program needs of the windowed side: the settings profile, the main frame.
class CAppStartup
{
public:
    virtual ~CAppStartup() = default;
    // The profile of the windowed program (its recent files and bar state).
    virtual void LoadProfile() = 0;
    // Constructs and creates the main frame; false ends the program.
    virtual bool CreateMainFrame() = 0;
    virtual void ShowMainFrame() = 0;
};

// The application object: the command line, the program's version, start-up in its order and the end.
class CTarnwickApp
{
public:
    // Step 1: the command line. False with a reason when it does not read.
    bool ParseCommandLine(const std::vector<std::string>& args, std::string& error);
    // Step 2: the automation server's registration switches, which install or remove the session
    // bus's activation file. True when one was given, and text and succeeded then say what became of
    // it: the program ends there.
    bool HandleRegistration(std::string& text, bool& succeeded) const;
    // Steps 3 to 10: the version, the profile, the main frame created and shown. False ends the program.
    bool InitInstance(CAppStartup& startup);
    // Saves the preferences.
    void ExitInstance();

    const TarnwickCommandLine& CommandLine() const { return m_commandLine; }
    // Major, minor, sub-minor and build.
    const std::array<int32_t, 4>& Version() const { return m_version; }

private:
    TarnwickCommandLine m_commandLine;
    std::array<int32_t, 4> m_version{};
};
