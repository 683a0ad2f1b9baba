#pragma once

#include <cstdint>
#include <string>

// Colours are 0xAARRGGBB throughout, as the drawings store them.
using ArgbColor = uint32_t;

struct CanvasRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const CanvasRect&) const = default;
};

struct CanvasSize
{
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const CanvasSize&) const = default;
};

struct CanvasPen
{
    ArgbColor color = 0xFF000000;
    int32_t width = 1;

    bool operator==(const CanvasPen&) const = default;
};

struct CanvasFont
{
    std::string family = "Arial";
    int32_t pixelSize = 12;
    bool bold = false;

    bool operator==(const CanvasFont&) const = default;
};

enum class CanvasAlign
{
    Near, // left or top
    Center,
    Far, // right or bottom
};

// The drawing surface of the model's drawing code: pixel units, origin top left. The windowed programs
// adapt it to their painter; tests record what is drawn.
class CCanvas
{
public:
    virtual ~CCanvas() = default;

    virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CanvasPen& pen) = 0;
    virtual void FillRectangle(const CanvasRect& rect, ArgbColor color) = 0;
    virtual void DrawRectangle(const CanvasRect& rect, const CanvasPen& pen) = 0;
    // Text laid out inside box (line breaks at '\n'), aligned horizontally and vertically.
    virtual void DrawText(const std::string& text, const CanvasRect& box, const CanvasFont& font,
                          ArgbColor color, CanvasAlign horizontal, CanvasAlign vertical) = 0;
    virtual CanvasSize MeasureText(const std::string& text, const CanvasFont& font) = 0;
    // Canvases whose measurements stay the same from paint to paint (the same fonts at the same
    // resolution) give the same non-zero number, so a text measured once need not be measured again;
    // 0 asks for every text to be measured.
    virtual uint64_t MeasureContext() const { return 0; }
    // A program image by its resource number, drawn into box with the colour of its top-left pixel
    // transparent.
    virtual void DrawImage(int32_t imageId, const CanvasRect& box) = 0;
};
