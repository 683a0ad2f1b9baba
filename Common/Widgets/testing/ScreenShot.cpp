#include "ScreenShot.h"

#include "TitleFitter.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace
{
// A window's picture gets a title bar, its title elided in the middle as a window manager does when the
// window is too narrow for it, so the picture shows a cut title.
QImage WithTitleBar(const QWidget& window, const QImage& content)
{
    QFont font = window.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int height = metrics.height() + 8;
    QImage image(content.width(), content.height() + height, QImage::Format_ARGB32);
    image.fill(QColor(0x5A, 0x7E, 0xB5));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const int room = std::max(0, content.width() - CTitleFitter::kTitleBarExtras);
    painter.drawText(QRect(0, 0, content.width(), height), Qt::AlignCenter,
                     metrics.elidedText(window.windowTitle(), Qt::ElideMiddle, room));
    painter.drawImage(0, height, content);
    return image;
}
} // namespace

std::string SaveScreen(QWidget& widget, const std::string& name)
{
    widget.show();
    const bool titled = widget.isWindow() && !widget.windowTitle().isEmpty();
    if (titled)
        CTitleFitter::Fit(widget); // as the running program does for every dialog
    // adjustSize would keep the widget within two thirds of the (small, offscreen) screen and cut off a
    // wide window; the picture shows it at the size its layout asks for.
    widget.resize(widget.size().expandedTo(widget.sizeHint()));
    QApplication::processEvents();
    const QString folder = QStringLiteral(TARNWICK_SCREENS_DIR);
    if (!QDir().mkpath(folder))
        return {};
    const QString path = folder + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png");
    const QImage content = widget.grab().toImage();
    if (!(titled ? WithTitleBar(widget, content) : content).save(path, "PNG"))
        return {};
    return path.toStdString();
}
