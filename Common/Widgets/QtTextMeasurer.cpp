#include "QtTextMeasurer.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

CanvasSize CQtTextMeasurer::Measure(const std::string& text, const CanvasFont& font)
{
    QFont qfont(QString::fromStdString(font.family));
    qfont.setPixelSize(font.pixelSize > 0 ? font.pixelSize : 1);
    qfont.setBold(font.bold);
    const QSize size = QFontMetrics(qfont).size(0, QString::fromStdString(text));
    return {size.width(), size.height()};
}
