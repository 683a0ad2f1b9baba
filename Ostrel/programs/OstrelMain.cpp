// ostrel: the probe configuration and firmware tool. It drives the running Tarnwick over the session
// bus, which must be connected to the probe.
#include "DBusProbeAutomation.h"
#include "OstrelDlg.h"
#include "QtSeams.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    {
        std::fprintf(stderr, "ostrel: no display; run it in a desktop session or under xvfb-run.\n");
        return 1;
    }
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Ostrel"));
    const auto seams = InstallQtSeams();
    COstrelDlg dialog(CDBusProbeAutomation::Factory(),
                      [&dialog](const std::string& title, std::string& folder)
                      {
                          const QString chosen = QFileDialog::getExistingDirectory(
                              &dialog, QString::fromStdString(title), QString::fromStdString(folder));
                          folder = chosen.toStdString();
                          return !chosen.isEmpty();
                      });
    seams->SetOwner(&dialog);
    dialog.show();
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.Start(); });
    return dialog.exec();
}
