#include "QtViewCanvas.h"

#include "ChildViewLogic.h"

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
QImage LoadPicture(const char* resource)
{
    QSvgRenderer renderer{QString::fromLatin1(resource)};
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
} // namespace

QtViewCanvas::QtViewCanvas(QPainter& painter) : m_map(painter) {}

const QImage& QtViewCanvas::Picture(int32_t imageId)
{
    InitViewResources();
    static const QImage watermark = LoadPicture(":/view/watermark.svg");
    static const QImage wordMark = LoadPicture(":/view/wordmark.svg");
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
    m_map.DrawLine(x1, y1, x2, y2, pen);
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
    m_map.DrawText(text, box, font, color, horizontal, vertical);
}

CanvasSize QtViewCanvas::MeasureText(const std::string& text, const CanvasFont& font)
{
    return m_map.MeasureText(text, font);
}

void QtViewCanvas::DrawImage(int32_t imageId, const CanvasRect& box)
{
    m_map.DrawImage(imageId, box);
}

void QtViewCanvas::DrawImageFile(const std::string& path, const CanvasRect& box)
{
    m_map.DrawImageFile(path, box);
}

void QtViewCanvas::FillEllipse(const CanvasRect& box, ArgbColor color)
{
    m_map.FillEllipse(box, color);
}

void QtViewCanvas::Translate(int32_t dx, int32_t dy)
{
    m_map.Translate(dx, dy);
}

void QtViewCanvas::Scale(double factor)
{
    m_map.Scale(factor, factor);
}

void QtViewCanvas::SetClip(const CanvasRect& rect)
{
    m_map.Save();
    m_map.Clip(rect);
}

void QtViewCanvas::ResetClip()
{
    m_map.Restore();
}

CanvasSize QtViewCanvas::ImageSize(int32_t imageId)
{
    const QImage& picture = Picture(imageId);
    return CanvasSize{picture.width(), picture.height()};
}

void QtViewCanvas::DrawImagePart(int32_t imageId, const CanvasRect& source, const CanvasRect& box)
{
    const QImage& picture = Picture(imageId);
    if (!picture.isNull())
    {
        m_map.Painter().drawImage(QRect(box.x, box.y, box.width, box.height), picture,
                                  QRect(source.x, source.y, source.width, source.height));
    }
}
