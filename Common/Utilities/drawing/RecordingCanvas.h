#pragma once

#include "Canvas.h"

#include <string>
#include <vector>

// A canvas for tests: keeps every drawing call in order and measures text with a fixed advance.
class CRecordingCanvas : public CCanvas
{
public:
    enum class Kind
    {
        Line,
        Fill,
        Outline,
        Text,
        Image,
    };

    struct Operation
    {
        Kind kind = Kind::Line;
        CanvasRect rect; // line: x, y = start, width, height = end point
        ArgbColor color = 0;
        int32_t penWidth = 0;
        std::string text;
        CanvasFont font;
        CanvasAlign horizontal = CanvasAlign::Near;
        CanvasAlign vertical = CanvasAlign::Near;
        int32_t imageId = 0;
    };

    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CanvasPen& pen) override;
    void FillRectangle(const CanvasRect& rect, ArgbColor color) override;
    void DrawRectangle(const CanvasRect& rect, const CanvasPen& pen) override;
    void DrawText(const std::string& text, const CanvasRect& box, const CanvasFont& font, ArgbColor color,
                  CanvasAlign horizontal, CanvasAlign vertical) override;
    // Each character advances by half the pixel size; each line is the pixel size high.
    CanvasSize MeasureText(const std::string& text, const CanvasFont& font) override;
    void DrawImage(int32_t imageId, const CanvasRect& box) override;

    const std::vector<Operation>& Operations() const { return m_operations; }
    std::vector<Operation> OfKind(Kind kind) const;
    std::vector<std::string> Texts() const;
    void Clear() { m_operations.clear(); }

private:
    std::vector<Operation> m_operations;
};
