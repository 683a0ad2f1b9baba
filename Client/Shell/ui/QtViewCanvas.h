#pragma once

#include "QtCanvas.h"
#include "ViewCanvas.h"

#include <QImage>

class QPainter;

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

private:
    CQtCanvas m_map;
};

// Registers the view's resources (its pictures and toolbar icons) once.
void InitViewResources();
