#include "TarnwickApp.h"

#include "Preferences.h"
#include "Version.h"

bool CTarnwickApp::ParseCommandLine(const std::vector<std::string>& args, std::string& error)
{
    return TarnwickCommandLine::Parse(args, m_commandLine, error);
}

bool CTarnwickApp::HandleRegistration(std::string& text) const
{
    if (!m_commandLine.registerServer && !m_commandLine.unregisterServer)
        return false;
    text = m_commandLine.registerServer
               ? "tarnwick: the automation interface is not built yet; there is nothing to register."
               : "tarnwick: the automation interface is not built yet; there is nothing to unregister.";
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
}
