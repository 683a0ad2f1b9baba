#include "MirlowApp.h"

#include "InternetSession.h"
#include "InternetTransfer.h"
#include "MirlowDlg.h"
#include "MirlowService.h"
#include "QtSeams.h"
#include "UserPrompt.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileDialog>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
bool HasDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
           (platform && (std::strcmp(platform, "offscreen") == 0 || std::strcmp(platform, "minimal") == 0));
}
} // namespace

int CMirlowApp::Run(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const std::string& argument : arguments)
        if (argument == "--register" || argument == "--unregister")
        {
            std::string text;
            const bool done = CMirlowService::Register(argument == "--register", text);
            std::puts(text.c_str());
            return done ? 0 : 1;
        }
    if (!HasDisplay())
    {
        std::fputs(
            "mirlow: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run it in a desktop session or "
            "under xvfb-run.\n",
            stderr);
        return 1;
    }
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Mirlow"));
    const auto seams = InstallQtSeams();
    CInternetSession session("Tarnwick");
    if (!session.IsOpen())
    {
        ShowMessage("Unable to open internet connection in order to check for updates.");
        return 1;
    }
    const UpdateServer server = UpdateServer::FromSettings();
    if (!server.IsOnThisMachine() && !IsInternetConnected(&session))
    {
        ShowMessage("Unable to access internet.  Aborting.");
        return 1;
    }
    CMirlowDlg* dialogPointer = nullptr;
    CMirlowLogic logic(
        session, UpdateServer::FromSettings(),
        [&dialogPointer](const std::string& title, std::string& folder)
        {
            folder =
                QFileDialog::getExistingDirectory(dialogPointer, QString::fromStdString(title)).toStdString();
            return !folder.empty();
        });
    CMirlowDlg dialog(logic);
    dialogPointer = &dialog;
    seams->SetOwner(&dialog);
    CMirlowService service(QDBusConnection::sessionBus());
    QObject::connect(&service, &CMirlowService::ClientsChanged, &dialog,
                     [&dialog, &service] { dialog.SetHeldByClient(service.ClientCount() > 0); });
    service.Start();
    dialog.show();
    dialog.Open();
    dialog.exec();
    // A client that still holds the program keeps it running until it lets go.
    while (service.ClientCount() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1000);
    return 0;
}
