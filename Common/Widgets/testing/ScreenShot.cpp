#include "ScreenShot.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

std::string SaveScreen(QWidget& widget, const std::string& name)
{
    widget.show();
    // adjustSize would keep the widget within two thirds of the (small, offscreen) screen and cut off a
    // wide window; the picture shows it at the size its layout asks for.
    widget.resize(widget.size().expandedTo(widget.sizeHint()));
    QApplication::processEvents();
    const QString folder = QStringLiteral(TARNWICK_SCREENS_DIR);
    if (!QDir().mkpath(folder))
        return {};
    const QString path = folder + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png");
    if (!widget.grab().save(path, "PNG"))
        return {};
    return path.toStdString();
}
