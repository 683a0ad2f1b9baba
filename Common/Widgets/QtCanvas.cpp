#include "QtCanvas.h"

#include "PictureCache.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace
{
QColor ToColor(ArgbColor color)
{
    return QColor::fromRgba(color);
}

QRect ToRect(const CanvasRect& rect)
{
    return QRect(rect.x, rect.y, rect.width, rect.height);
}

QPen ToPen(const CanvasPen& pen)
{
    QPen qpen(ToColor(pen.color), qMax(1, pen.width));
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    return qpen;
}

// A line of odd width drawn through pixel centres covers whole pixels instead of two half-lit rows.
qreal PixelOffset(const CanvasPen& pen)
{
    return qMax(1, pen.width) % 2 == 1 ? 0.5 : 0.0;
}

int Alignment(CanvasAlign horizontal, CanvasAlign vertical)
{
    const int h = horizontal == CanvasAlign::Near     ? Qt::AlignLeft
                  : horizontal == CanvasAlign::Center ? Qt::AlignHCenter
                                                      : Qt::AlignRight;
    const int v = vertical == CanvasAlign::Near     ? Qt::AlignTop
                  : vertical == CanvasAlign::Center ? Qt::AlignVCenter
                                                    : Qt::AlignBottom;
    return h | v;
}
} // namespace

CQtCanvas::CQtCanvas(QPainter& painter) : m_painter(painter)
{
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void CQtCanvas::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CanvasPen& pen)
{
    const qreal o = PixelOffset(pen);
    m_painter.setPen(ToPen(pen));
    m_painter.drawLine(QPointF(x1 + o, y1 + o), QPointF(x2 + o, y2 + o));
}

void CQtCanvas::FillRectangle(const CanvasRect& rect, ArgbColor color)
{
    m_painter.fillRect(ToRect(rect), ToColor(color));
}

// The outline runs through the pixels from x to x + width, as the drawings were made for.
void CQtCanvas::DrawRectangle(const CanvasRect& rect, const CanvasPen& pen)
{
    const qreal o = PixelOffset(pen);
    m_painter.setPen(ToPen(pen));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(QRectF(rect.x + o, rect.y + o, rect.width, rect.height));
}

void CQtCanvas::DrawText(const std::string& text, const CanvasRect& box, const CanvasFont& font,
                         ArgbColor color, CanvasAlign horizontal, CanvasAlign vertical)
{
    m_painter.setFont(FontFor(font));
    m_painter.setPen(ToColor(color));
    m_painter.drawText(ToRect(box), Alignment(horizontal, vertical), QString::fromStdString(text));
}

CanvasSize CQtCanvas::MeasureText(const std::string& text, const CanvasFont& font)
{
    const QFontMetrics metrics(FontFor(font), m_painter.device());
    const QSize size = metrics.size(0, QString::fromStdString(text));
    return {size.width(), size.height()};
}

void CQtCanvas::DrawImage(int32_t imageId, const CanvasRect& box)
{
    const QImage image =
        CPictureCache::Instance().Picture(imageId, QSize(box.width, box.height), DevicePixelRatio());
    if (!image.isNull())
        m_painter.drawImage(QPoint(box.x, box.y), image);
}

void CQtCanvas::DrawImageFile(const std::string& path, const CanvasRect& box)
{
    const QImage image = CPictureCache::Instance().File(QString::fromStdString(path),
                                                        QSize(box.width, box.height), DevicePixelRatio());
    if (!image.isNull())
        m_painter.drawImage(QPoint(box.x, box.y), image);
}

CanvasSize CQtCanvas::ImageSize(int32_t imageId)
{
    const QSize size = CPictureCache::Instance().PictureSize(imageId);
    return size.isValid() ? CanvasSize{size.width(), size.height()} : CanvasSize{};
}

// The whole picture is rendered at the scale that brings source to the size of box, then the part cut.
void CQtCanvas::DrawImagePart(int32_t imageId, const CanvasRect& source, const CanvasRect& box)
{
    const CanvasSize own = ImageSize(imageId);
    if (own.width <= 0 || own.height <= 0 || source.width <= 0 || source.height <= 0 || box.width <= 0 ||
        box.height <= 0)
        return;
    const double sx = double(box.width) / source.width;
    const double sy = double(box.height) / source.height;
    const QSize scaled(qRound(own.width * sx), qRound(own.height * sy));
    const QImage image = CPictureCache::Instance().Picture(imageId, scaled, DevicePixelRatio());
    if (image.isNull())
        return;
    const qreal ratio = image.devicePixelRatio();
    const QRectF part(source.x * sx * ratio, source.y * sy * ratio, box.width * ratio, box.height * ratio);
    m_painter.drawImage(QRectF(ToRect(box)), image, part);
}

void CQtCanvas::FillEllipse(const CanvasRect& box, ArgbColor color)
{
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(ToColor(color));
    m_painter.drawEllipse(QRectF(ToRect(box)));
    m_painter.setBrush(Qt::NoBrush);
}

void CQtCanvas::Translate(double dx, double dy)
{
    m_painter.translate(dx, dy);
}

void CQtCanvas::Scale(double sx, double sy)
{
    m_painter.scale(sx, sy);
}

void CQtCanvas::Clip(const CanvasRect& rect)
{
    m_painter.setClipRect(ToRect(rect), m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void CQtCanvas::Save()
{
    m_painter.save();
}

void CQtCanvas::Restore()
{
    m_painter.restore();
}

// Fonts are asked for by family and pixel size; the system substitutes its nearest face for a family it
// lacks (Arial becomes a metric-compatible or sans face).
const QFont& CQtCanvas::FontFor(const CanvasFont& font)
{
    const QString key = QStringLiteral("%1|%2|%3")
                            .arg(QString::fromStdString(font.family))
                            .arg(font.pixelSize)
                            .arg(font.bold);
    auto found = m_fonts.find(key);
    if (found == m_fonts.end())
    {
        QFont qfont(QString::fromStdString(font.family));
        qfont.setPixelSize(qMax(1, font.pixelSize));
        qfont.setBold(font.bold);
        qfont.setStyleHint(QFont::SansSerif);
        found = m_fonts.insert(key, qfont);
    }
    return *found;
}

// The ratio of the device under the painter, scaled by the painter's own transform (a zoomed view or a
// printer page wants pictures drawn with more pixels).
qreal CQtCanvas::DevicePixelRatio() const
{
    const qreal device = m_painter.device() ? m_painter.device()->devicePixelRatioF() : 1.0;
    const QTransform& t = m_painter.worldTransform();
    const qreal scale = qMax(qAbs(t.m11()), qAbs(t.m22()));
    return device * (scale > 0 ? scale : 1.0);
}
