#pragma once

#include "Canvas.h"

#include <string>

class CMapCanvas;

// A text placed relative to an anchor point: before it, after it or centred on each axis.
class CDrawLabel
{
public:
    static constexpr int32_t kBefore = 0;
    static constexpr int32_t kAfter = 1;
    static constexpr int32_t kCentred = 2;
    static constexpr int32_t kGap = 10;

    int32_t HorizontalPlacement = kCentred;
    int32_t VerticalPlacement = kCentred;
    bool Visible = true;
    int32_t AnchorX = 0;
    int32_t AnchorY = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    std::string Text;
    CanvasRect Measured; // where the text was last laid out

    static CanvasFont Font() { return CanvasFont{"Arial", 10, false}; }

    void SetAnchor(int32_t x, int32_t y);
    // Measures the text and computes its rectangle from the anchor.
    CanvasRect Layout(CCanvas& canvas);
    void Draw(CMapCanvas& canvas);

    friend bool operator==(const CDrawLabel&, const CDrawLabel&) = default;

private:
    // The size of the text as last measured on a canvas that keeps its measurements: a label is measured
    // when its text changes, not on every paint. Not part of the label's value.
    struct MeasuredSize
    {
        uint64_t context = 0;
        std::string text;
        CanvasSize size;
        friend bool operator==(const MeasuredSize&, const MeasuredSize&) { return true; }
    };
    CanvasSize Measure(CCanvas& canvas);

    MeasuredSize m_size;
};
