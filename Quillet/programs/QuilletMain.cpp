// quillet: the PE library editor. "quillet [library.twr | library.twi]" opens a library at once.
#include "QtSeams.h"
#include "QuilletDlg.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform && (std::strcmp(platform, "offscreen") == 0 || std::strcmp(platform, "minimal") == 0);
}
} // namespace

int main(int argc, char** argv)
{
    if (!HasDisplay())
    {
        std::fprintf(stderr, "quillet: no display; run it in a desktop session or under xvfb-run.\n");
        return 1;
    }
    QApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");
    QCoreApplication::setOrganizationName(QStringLiteral("Hollisden"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarnwick PE Library Editor"));
    std::unique_ptr<CQtSeams> seams = InstallQtSeams();
    CQuilletDlg window;
    seams->SetOwner(&window);
    window.show();
    if (argc > 1)
        window.Logic().OpenFromCommandLine(argv[1]);
    return app.exec();
}
