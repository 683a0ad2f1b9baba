/*
 * Takes the program from its arguments to a shown main frame, and releases the shared instances at
 * the end. HandleRegistration reads the switches that ParseCommandLine stored, so parsing must
 * come first. InitInstance reaches the window only through CAppStartup and stops before showing it
 * when the frame is not created.
 */
#include "TarnwickApp.h"

#include "AutomationActivation.h"

#include "I2CAccess.h"
#include "JtagAccess.h"
#include "Preferences.h"
#include "Version.h"

#include <filesystem>
#include <system_error>

bool CTarnwickApp::ParseCommandLine(const std::vector<std::string>& args, std::string& error)
{
    return TarnwickCommandLine::Parse(args, m_commandLine, error);
}

bool CTarnwickApp::HandleRegistration(std::string& text, bool& succeeded) const
{
    if (!m_commandLine.registerServer && !m_commandLine.unregisterServer)
        return false;
    std::string error;
    // With both switches given, registering wins and the other is ignored.
    if (m_commandLine.registerServer)
    {
        std::error_code ec;
        // The link names the running binary itself, wherever it was started from. With ec a failed
        // read does not throw: Install then gets an empty path.
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
        succeeded = CAutomationActivation::Install(program, error);
        text = succeeded ? "tarnwick: the automation service is registered with the session bus (" +
                               CAutomationActivation::UserFile().string() + ")."
                         : "tarnwick: the automation service could not be registered: " + error;
    }
    else
    {
        succeeded = CAutomationActivation::Remove(error);
        text = succeeded ? std::string("tarnwick: the automation service is unregistered.")
                         : "tarnwick: the automation service could not be unregistered: " + error;
    }
    return true;
}

bool CTarnwickApp::InitInstance(CAppStartup& startup)
{
    m_version = {TARNWICK_VERSION_MAJOR, TARNWICK_VERSION_MINOR, TARNWICK_VERSION_PATCH,
                 TARNWICK_VERSION_BUILD};
    // Sockets and the rest of the platform need no start-up here.
    startup.LoadProfile();
    if (!startup.CreateMainFrame())
        return false;
    startup.ShowMainFrame();
    return true;
}

void CTarnwickApp::ExitInstance()
{
    CPreferences::ReleaseInstance();
    // A JTAG pod or I2C channel still open is closed as the program ends.
    CJtagAccess::ReleaseInstance();
    CI2CAccess::ReleaseInstance();
}
