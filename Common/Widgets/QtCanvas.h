#pragma once

#include "MapCanvas.h"

#include <QFont>
#include <QHash>

class QPainter;

// The drawing seam on a QPainter: the same calls draw the map on the screen, into an image, or on a
// printer's page. Antialiased; pictures are rendered for the painter's device pixel ratio, so they stay
// sharp on a high-density screen. Scrolling and printing move and scale the drawing underneath the
// model's coordinates with Translate, Scale and Clip; Save and Restore bracket such changes.
class CQtCanvas : public CMapCanvas
{
public:
    explicit CQtCanvas(QPainter& painter);

    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CanvasPen& pen) override;
    void FillRectangle(const CanvasRect& rect, ArgbColor color) override;
    void DrawRectangle(const CanvasRect& rect, const CanvasPen& pen) override;
    void DrawText(const std::string& text, const CanvasRect& box, const CanvasFont& font, ArgbColor color,
                  CanvasAlign horizontal, CanvasAlign vertical) override;
    CanvasSize MeasureText(const std::string& text, const CanvasFont& font) override;
    void DrawImage(int32_t imageId, const CanvasRect& box) override;
    void DrawImageFile(const std::string& path, const CanvasRect& box) override;
    void FillEllipse(const CanvasRect& box, ArgbColor color) override;

    // A program picture's own size; zero when there is none.
    CanvasSize ImageSize(int32_t imageId);
    // The part source (in the picture's own pixels) of a program picture, stretched into box.
    void DrawImagePart(int32_t imageId, const CanvasRect& source, const CanvasRect& box);

    void Translate(double dx, double dy);
    void Scale(double sx, double sy);
    // Drawing outside rect (in the current coordinates) is cut off; clips nest by intersection.
    void Clip(const CanvasRect& rect);
    void Save();
    void Restore();
    QPainter& Painter() { return m_painter; }

private:
    const QFont& FontFor(const CanvasFont& font);
    qreal DevicePixelRatio() const;

    QPainter& m_painter;
    QHash<QString, QFont> m_fonts;
};
