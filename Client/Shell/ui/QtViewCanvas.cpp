#include "QtViewCanvas.h"

#include "ChildViewLogic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QFontMetricsF>
#include <QHash>
#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>

// A static library's resources are registered by hand, outside any namespace as the macro needs.
void InitViewResources()
{
    static const bool done = []
    {
        Q_INIT_RESOURCE(view);
        return true;
    }();
    (void)done;
}

namespace
{
// An SVG picture at its own size; what it does not cover stays transparent, as a bitmap's key colour
// would.
QImage LoadPicture(QSvgRenderer& renderer)
{
    if (!renderer.isValid())
    {
        return {};
    }
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}

// Cuts line down to its part inside area (Liang-Barsky); false when none of it is.
bool ClipLine(QLineF& line, const QRectF& area)
{
    const qreal dx = line.dx();
    const qreal dy = line.dy();
    qreal t0 = 0;
    qreal t1 = 1;
    const qreal p[4] = {-dx, dx, -dy, dy};
    const qreal q[4] = {line.x1() - area.left(), area.right() - line.x1(), line.y1() - area.top(),
                        area.bottom() - line.y1()};
    for (int i = 0; i < 4; ++i)
    {
        if (p[i] == 0)
        {
            if (q[i] < 0)
            {
                return false;
            }
            continue;
        }
        const qreal t = q[i] / p[i];
        if (p[i] < 0)
        {
            t0 = std::max(t0, t);
        }
        else
        {
            t1 = std::min(t1, t);
        }
        if (t0 > t1)
        {
            return false;
        }
    }
    const QPointF start = line.p1();
    line = QLineF(start + QPointF(dx, dy) * t0, start + QPointF(dx, dy) * t1);
    return true;
}

} // namespace

QtViewCanvas::QtViewCanvas(QPainter& painter)
    : m_map(painter), m_painter(painter),
      // Text sizes depend only on the fonts and the device's resolution. A widget finds its resolution
      // through its screen, too slow to ask for every label of a paint.
      m_measureContext(uint64_t(1) << 32 | uint32_t(painter.device()->logicalDpiY()))
{
}

bool QtViewCanvas::Visible(const CanvasRect& box, int32_t margin)
{
    if (!m_visibleKnown)
    {
        m_visible = m_painter.hasClipping()
                        ? m_painter.clipBoundingRect()
                        : m_painter.worldTransform().inverted().mapRect(
                              QRectF(0, 0, m_painter.device()->width(), m_painter.device()->height()));
        m_visibleKnown = true;
    }
    return m_visible.intersects(
        QRectF(box.x - margin, box.y - margin, box.width + 2.0 * margin, box.height + 2.0 * margin));
}

QSvgRenderer& QtViewCanvas::PictureDrawing(int32_t imageId)
{
    InitViewResources();
    static QSvgRenderer watermark{QStringLiteral(":/view/watermark.svg")};
    static QSvgRenderer wordMark{QStringLiteral(":/view/wordmark.svg")};
    static QSvgRenderer none;
    return imageId == CChildViewLogic::kWaterMarkImage  ? watermark
           : imageId == CChildViewLogic::kWordMarkImage ? wordMark
                                                        : none;
}

const QImage& QtViewCanvas::Picture(int32_t imageId)
{
    static const QImage watermark = LoadPicture(PictureDrawing(CChildViewLogic::kWaterMarkImage));
    static const QImage wordMark = LoadPicture(PictureDrawing(CChildViewLogic::kWordMarkImage));
    static const QImage none;
    switch (imageId)
    {
    case CChildViewLogic::kWaterMarkImage:
        return watermark;
    case CChildViewLogic::kWordMarkImage:
        return wordMark;
    default:
        return none;
    }
}

void QtViewCanvas::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CanvasPen& pen)
{
    const CanvasRect box{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
    if (!Visible(box, pen.width + 1))
    {
        return;
    }
    // A long link crossing the window is drawn only where it is seen: the painter's cost grows with the
    // length it strokes, clipped away or not.
    const QRectF area = m_visible.adjusted(-2.0 * pen.width - 2, -2.0 * pen.width - 2, 2.0 * pen.width + 2,
                                           2.0 * pen.width + 2);
    QLineF line(x1, y1, x2, y2);
    if (!ClipLine(line, area))
    {
        return;
    }
    if (m_painter.worldTransform().isScaling())
    {
        m_map.DrawLine(int32_t(std::lround(line.x1())), int32_t(std::lround(line.y1())),
                       int32_t(std::lround(line.x2())), int32_t(std::lround(line.y2())), pen);
        return;
    }
    // Unscaled, a pen of whole pixels is drawn as a cosmetic one: the same pixels, many times faster
    // for the long links of a large map. Odd widths run through pixel centres, as the canvas draws them.
    QPen qpen(QColor::fromRgba(pen.color), std::max(1, pen.width));
    qpen.setCosmetic(true);
    qpen.setCapStyle(Qt::FlatCap);
    const qreal o = std::max(1, pen.width) % 2 == 1 ? 0.5 : 0.0;
    m_painter.setPen(qpen);
    m_painter.drawLine(line.translated(o, o));
}

void QtViewCanvas::FillRectangle(const CanvasRect& rect, ArgbColor color)
{
    m_map.FillRectangle(rect, color);
}

void QtViewCanvas::DrawRectangle(const CanvasRect& rect, const CanvasPen& pen)
{
    m_map.DrawRectangle(rect, pen);
}

void QtViewCanvas::DrawText(const std::string& text, const CanvasRect& box, const CanvasFont& font,
                            ArgbColor color, CanvasAlign horizontal, CanvasAlign vertical)
{
    if (!Visible(box, 2))
    {
        return;
    }
    const TextLines& lines = LaidOut(text, font);
    qreal y = box.y;
    if (vertical != CanvasAlign::Near)
    {
        const qreal spare = box.height - lines.height;
        y += vertical == CanvasAlign::Center ? spare / 2 : spare;
    }
    m_painter.setFont(lines.font);
    m_painter.setPen(QColor::fromRgba(color));
    for (const QStaticText& line : lines.lines)
    {
        qreal x = box.x;
        if (horizontal != CanvasAlign::Near)
        {
            const qreal spare = box.width - line.size().width();
            x += horizontal == CanvasAlign::Center ? spare / 2 : spare;
        }
        m_painter.drawStaticText(QPointF(x, y), line);
        y += lines.lineHeight;
    }
}

namespace
{
// Texts looked up by their own bytes, without building a key on every paint.
struct TextHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
template <typename T>
using TextMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;
} // namespace

const QtViewCanvas::TextLines& QtViewCanvas::LaidOut(const std::string& text, const CanvasFont& font)
{
    // Labels are the same from paint to paint: each is laid out once and kept (up to a bound; the
    // user-interface thread only), which is most of what a repaint of a large map would cost. The map
    // uses a font or two, each with its own table.
    static std::vector<std::pair<CanvasFont, TextMap<TextLines>>> laidOut;
    constexpr size_t kMaxTexts = 50000;
    auto table = std::find_if(laidOut.begin(), laidOut.end(),
                              [&font](const auto& entry) { return entry.first == font; });
    if (table == laidOut.end())
    {
        table = laidOut.insert(laidOut.end(), {font, {}});
    }
    TextMap<TextLines>& texts = table->second;
    if (const auto found = texts.find(std::string_view(text)); found != texts.end())
    {
        return found->second;
    }
    if (texts.size() >= kMaxTexts)
    {
        texts.clear();
    }
    TextLines lines;
    lines.font = QFont(QString::fromStdString(font.family));
    lines.font.setPixelSize(std::max(1, font.pixelSize));
    lines.font.setBold(font.bold);
    lines.font.setStyleHint(QFont::SansSerif);
    lines.lineHeight = QFontMetricsF(lines.font).height();
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n')))
    {
        QStaticText prepared(line);
        prepared.setTextFormat(Qt::PlainText);
        prepared.prepare(QTransform(), lines.font);
        lines.lines.push_back(prepared);
    }
    lines.height = lines.lineHeight * qreal(lines.lines.size());
    return texts.emplace(text, std::move(lines)).first->second;
}

uint64_t QtViewCanvas::MeasureContext() const
{
    return m_measureContext;
}

CanvasSize QtViewCanvas::MeasureText(const std::string& text, const CanvasFont& font)
{
    // Every label is measured on every paint; the sizes of a device's texts do not change, so they are
    // kept (up to a bound, the user-interface thread only).
    static std::unordered_map<std::string, CanvasSize> sizes;
    constexpr size_t kMaxSizes = 50000;
    std::string key = font.family;
    key.append(1, '|').append(std::to_string(font.pixelSize)).append(font.bold ? "b|" : "|");
    key.append(std::to_string(m_painter.device()->logicalDpiY())).append(1, '|').append(text);
    if (const auto found = sizes.find(key); found != sizes.end())
    {
        return found->second;
    }
    if (sizes.size() >= kMaxSizes)
    {
        sizes.clear();
    }
    return sizes.emplace(std::move(key), m_map.MeasureText(text, font)).first->second;
}

void QtViewCanvas::DrawImage(int32_t imageId, const CanvasRect& box)
{
    if (Visible(box))
    {
        m_map.DrawImage(imageId, box);
    }
}

void QtViewCanvas::DrawImageFile(const std::string& path, const CanvasRect& box)
{
    if (Visible(box))
    {
        m_map.DrawImageFile(path, box);
    }
}

void QtViewCanvas::FillEllipse(const CanvasRect& box, ArgbColor color)
{
    if (Visible(box, 1))
    {
        m_map.FillEllipse(box, color);
    }
}

void QtViewCanvas::Translate(int32_t dx, int32_t dy)
{
    m_map.Translate(dx, dy);
    m_visibleKnown = false;
}

void QtViewCanvas::Scale(double factor)
{
    m_map.Scale(factor, factor);
    m_visibleKnown = false;
}

void QtViewCanvas::SetClip(const CanvasRect& rect)
{
    m_map.Save();
    m_map.Clip(rect);
    m_visibleKnown = false;
}

void QtViewCanvas::ResetClip()
{
    m_map.Restore();
    m_visibleKnown = false;
}

CanvasSize QtViewCanvas::ImageSize(int32_t imageId)
{
    const QImage& picture = Picture(imageId);
    return CanvasSize{picture.width(), picture.height()};
}

void QtViewCanvas::DrawImagePart(int32_t imageId, const CanvasRect& source, const CanvasRect& box)
{
    const QImage& picture = Picture(imageId);
    if (picture.isNull() || box.width <= 0 || box.height <= 0 || source.width <= 0 || source.height <= 0 ||
        !Visible(box))
    {
        return;
    }
    if (box.width == source.width && box.height == source.height)
    {
        m_painter.drawImage(QPoint(box.x, box.y), picture,
                            QRect(source.x, source.y, source.width, source.height));
        return;
    }
    // Scaled (the watermark grows with the map, far beyond the window on a large one): drawn from tiles
    // of the drawing rendered at that size, made when first seen and kept, so a repaint only copies.
    const int columns = (box.width + kTile - 1) / kTile;
    const int rows = (box.height + kTile - 1) / kTile;
    const QRectF shown = QRectF(box.x, box.y, box.width, box.height).intersected(m_visible);
    const int firstColumn = std::max(0, int((shown.left() - box.x) / kTile));
    const int lastColumn = std::min(columns - 1, int((shown.right() - box.x) / kTile));
    const int firstRow = std::max(0, int((shown.top() - box.y) / kTile));
    const int lastRow = std::min(rows - 1, int((shown.bottom() - box.y) / kTile));
    for (int row = firstRow; row <= lastRow; ++row)
    {
        for (int column = firstColumn; column <= lastColumn; ++column)
        {
            m_painter.drawImage(QPoint(box.x + column * kTile, box.y + row * kTile),
                                Tile(imageId, source, QSize(box.width, box.height), column, row));
        }
    }
}

const QImage& QtViewCanvas::Tile(int32_t imageId, const CanvasRect& source, QSize size, int column, int row)
{
    static QHash<QString, QImage> tiles;
    constexpr int kMaxTiles = 64; // 64 MB at the most
    const QString key = QStringLiteral("%1|%2,%3,%4,%5|%6x%7|%8,%9")
                            .arg(imageId)
                            .arg(source.x)
                            .arg(source.y)
                            .arg(source.width)
                            .arg(source.height)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(column)
                            .arg(row);
    if (const auto found = tiles.constFind(key); found != tiles.constEnd())
    {
        return *found;
    }
    if (tiles.size() >= kMaxTiles)
    {
        tiles.clear();
    }
    const QImage& picture = Picture(imageId);
    const qreal sx = qreal(size.width()) / source.width;
    const qreal sy = qreal(size.height()) / source.height;
    QImage tile(kTile, kTile, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-column * kTile, -row * kTile);
    painter.scale(sx, sy);
    painter.translate(-source.x, -source.y);
    painter.setClipRect(QRect(source.x, source.y, source.width, source.height));
    PictureDrawing(imageId).render(&painter, QRectF(0, 0, picture.width(), picture.height()));
    painter.end();
    return *tiles.insert(key, tile);
}
