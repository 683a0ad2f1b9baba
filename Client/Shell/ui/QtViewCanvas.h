#pragma once

#include "QtCanvas.h"
#include "ViewCanvas.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QStaticText>

#include <vector>

class QPainter;
class QSvgRenderer;

// The view canvas on a painter: the map draws through the program's canvas on it, and the pictures
// behind the map (the watermark and the word mark) come from the view's resources.
class QtViewCanvas : public CViewCanvas
{
public:
    explicit QtViewCanvas(QPainter& painter);

    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CanvasPen& pen) override;
    void FillRectangle(const CanvasRect& rect, ArgbColor color) override;
    void DrawRectangle(const CanvasRect& rect, const CanvasPen& pen) override;
    void DrawText(const std::string& text, const CanvasRect& box, const CanvasFont& font, ArgbColor color,
                  CanvasAlign horizontal, CanvasAlign vertical) override;
    CanvasSize MeasureText(const std::string& text, const CanvasFont& font) override;
    uint64_t MeasureContext() const override;
    void DrawImage(int32_t imageId, const CanvasRect& box) override;
    void DrawImageFile(const std::string& path, const CanvasRect& box) override;
    void FillEllipse(const CanvasRect& box, ArgbColor color) override;

    void Translate(int32_t dx, int32_t dy) override;
    void Scale(double factor) override;
    void SetClip(const CanvasRect& rect) override;
    void ResetClip() override;
    CanvasSize ImageSize(int32_t imageId) override;
    void DrawImagePart(int32_t imageId, const CanvasRect& source, const CanvasRect& box) override;

    // The picture of a number, drawn from the view's resources; null for numbers it does not know.
    static const QImage& Picture(int32_t imageId);
    static QSvgRenderer& PictureDrawing(int32_t imageId);

private:
    // Whether box (in the current coordinates) reaches the part of the device that is painted: what
    // lies wholly outside the exposed area is not drawn at all.
    bool Visible(const CanvasRect& box, int32_t margin = 0);
    struct TextLines
    {
        QFont font;
        std::vector<QStaticText> lines;
        qreal lineHeight = 0;
        qreal height = 0;
    };
    static const TextLines& LaidOut(const std::string& text, const CanvasFont& font);
    static constexpr int kTile = 512;
    static const QImage& Tile(int32_t imageId, const CanvasRect& source, QSize size, int column, int row);

    CQtCanvas m_map;
    QPainter& m_painter;
    QRectF m_visible;
    bool m_visibleKnown = false;
    const uint64_t m_measureContext;
};

// Registers the view's resources (its pictures and toolbar icons) once.
void InitViewResources();
