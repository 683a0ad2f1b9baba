// tarnwick: the Tarnwick window. Options are described by --help and in the README.
#include "AutomationScriptAdapter.h"
#include "AutomationService.h"
#include "FrameAutomationHost.h"
#include "FrameCommands.h"
#include "JsScriptEngine.h"
#include "MacroManager.h"
#include "MainFrame.h"
#include "Preferences.h"
#include "ProbeLinkSettings.h"
#include "QtSeams.h"
#include "RegisterInfoCache.h"
#include "RioHal.h"
#include "SimDirectLinks.h"
#include "SimDriver.h"
#include "TarnwickApp.h"
#include "UpdateCommands.h"

#include <QApplication>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    // Platforms that draw into memory need none.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform && (std::strcmp(platform, "offscreen") == 0 || std::strcmp(platform, "minimal") == 0);
}

// TARNWICK_DIRECT_SIM=fabric-file: the JTAG, I2C and PCIe links reach that simulated fabric's host
// (a simulated pod with the host's Tsi721 on its chain and its I2C channel, and the simulated bridge).
std::unique_ptr<CSimDirectLinks> StartSimulatedDirectLinks()
{
    const char* path = std::getenv("TARNWICK_DIRECT_SIM");
    if (path == nullptr || *path == '\0')
        return nullptr;
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    auto links = std::make_unique<CSimDirectLinks>();
    std::string error;
    if (!file || !links->Start(text.str(), error))
    {
        std::fprintf(stderr, "tarnwick: no simulated direct links: %s %s\n", path, error.c_str());
        return nullptr;
    }
    setenv("JORVANE_ADAPTER", "sim", 1);
    uint32_t identity = 0;
    links->Fabric().MaintRead(0, 0xFFFFFFFF, 0, 0, &identity, 1, 4, 0, false);
    CSimPod& pod = CSimDriver::Instance().AddPod("TWK JTAG/I2C Pod", 0x01010000);
    pod.devices.emplace_back(0x80AB067u, SimFamily::Irac68);
    pod.devices.back().access.registers[0] = identity;
    return links;
}

// The windowed side of starting: the profile, then the one main frame.
class CQtStartup : public CAppStartup
{
public:
    CQtStartup(const TarnwickCommandLine& commandLine, CQtSeams& seams)
        : m_commandLine(commandLine), m_seams(seams)
    {
    }

    void LoadProfile() override
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Hollisden"));
        QCoreApplication::setApplicationName(QStringLiteral("Tarnwick"));
    }
    ~CQtStartup() override { CAutomationScriptAdapter::Install(nullptr); }

    bool CreateMainFrame() override
    {
        InstallJsScriptEngine();
        // The map of the command line is opened once the window is up (ShowMainFrame).
        m_frame = std::make_unique<CMainFrame>(*CRioHal::GetInstance(), *CRegisterInfoCache::GetInstance(),
                                               *CPreferences::GetInstance(), CMacroManager::GetInstance());
        m_seams.SetOwner(m_frame.get());
        StartAutomation();
        return true;
    }
    void ShowMainFrame() override
    {
        m_frame->show();
        // What opening the map or connecting reports comes after the window is shown and the bus name
        // taken, from the event loop.
        QTimer::singleShot(0, m_frame.get(),
                           [this]
                           {
                               if (!m_commandLine.mapPath.empty())
                               {
                                   m_frame->Logic().OpenMap(m_commandLine.mapPath);
                                   m_frame->FrameStateChanged();
                               }
                               if (m_commandLine.connectDialogKind != 0)
                                   ConnectAtStart();
                           });
        QTimer::singleShot(0, m_frame.get(), [this] { m_frame->Updates().CheckForUpdates(false); });
    }

private:
    // Serves automation clients on the session bus; when another Tarnwick already does, this one runs
    // without.
    void StartAutomation()
    {
        m_automationHost = std::make_unique<CFrameAutomationHost>(*m_frame);
        // Macros get objects of their own in this process, never a call back through the bus.
        CAutomationScriptAdapter::Install(m_automationHost.get());
        m_automation = std::make_unique<CAutomationService>(*m_automationHost, QDBusConnection::sessionBus());
        QString error;
        if (!m_automation->Start(error))
        {
            std::fprintf(stderr, "tarnwick: automation is off: %s\n", error.toLocal8Bit().constData());
            m_automation.reset();
        }
    }

    // Connects as the Connect command does, the address and port taken from the command line.
    void ConnectAtStart()
    {
        ProbeLinkSettings settings = ProbeLinkSettings::Read();
        settings.serverPort = m_commandLine.connectPort;
        settings.localUdpPort = 0;
        m_frame->Logic().Connection().SetLinkSettings(settings);
        const TarnwickCommandLine line = m_commandLine;
        m_frame->SetConnectDialog(
            [line](QWidget*, int32_t& kind, uint32_t& parameter)
            {
                kind = line.connectDialogKind;
                parameter = line.connectAddress;
                return true;
            });
        m_frame->RunCommand(FrameCommand::kConnect);
        m_frame->SetConnectDialog({});
    }

    const TarnwickCommandLine& m_commandLine;
    CQtSeams& m_seams;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CFrameAutomationHost> m_automationHost;
    std::unique_ptr<CAutomationService> m_automation;
};
} // namespace

int main(int argc, char** argv)
{
    CTarnwickApp tarnwick;
    std::string error;
    if (!tarnwick.ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error))
    {
        std::fprintf(stderr, "tarnwick: %s\n%s", error.c_str(), TarnwickCommandLine::Usage());
        return 2;
    }
    if (tarnwick.CommandLine().help)
    {
        std::fputs(TarnwickCommandLine::Usage(), stdout);
        return 0;
    }
    std::string text;
    bool registered = false;
    if (tarnwick.HandleRegistration(text, registered))
    {
        std::puts(text.c_str());
        return registered ? 0 : 1;
    }
    if (!HasDisplay())
    {
        std::fputs("tarnwick: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run it in a desktop "
                   "session or under xvfb-run (xvfb-run tarnwick).\n",
                   stderr);
        return 1;
    }
    const std::unique_ptr<CSimDirectLinks> simulated = StartSimulatedDirectLinks();
    QApplication application(argc, argv);
    // Numbers are read and written in the C locale whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    const std::unique_ptr<CQtSeams> seams = InstallQtSeams();
    CQtStartup startup(tarnwick.CommandLine(), *seams);
    if (!tarnwick.InitInstance(startup))
        return 1;
    const int result = application.exec();
    tarnwick.ExitInstance();
    return result;
}
