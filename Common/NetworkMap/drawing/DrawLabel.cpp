/*
 * Turns an anchor point into a text rectangle and draws the text there. Draw runs Layout each
 * time, which measures the text, places it on each axis and stores the rectangle in Measured.
 */
#include "DrawLabel.h"

#include "MapCanvas.h"

void CDrawLabel::SetAnchor(int32_t x, int32_t y)
{
    AnchorX = x;
    AnchorY = y;
}

static int32_t Place(int32_t anchor, int32_t size, int32_t placement)
{
    switch (placement)
    {
    // Anchor 100 and size 40 give 50 before, 110 after and 80 centred.
    case CDrawLabel::kBefore:
        return anchor - CDrawLabel::kGap - size;
    case CDrawLabel::kAfter:
        return anchor + CDrawLabel::kGap;
    default:
        return anchor - size / 2;
    }
}

CanvasSize CDrawLabel::Measure(CCanvas& canvas)
{
    if (Text.empty())
    {
        return {};
    }
    const uint64_t context = canvas.MeasureContext();
    // Context 0 is measured afresh each time; other sizes are reused while context and text stay
    // the same.
    if (context == 0)
    {
        return canvas.MeasureText(Text, Font());
    }
    if (m_size.context != context || m_size.text != Text)
    {
        m_size = MeasuredSize{context, Text, canvas.MeasureText(Text, Font())};
    }
    return m_size.size;
}

CanvasRect CDrawLabel::Layout(CCanvas& canvas)
{
    const CanvasSize size = Measure(canvas);
    Left = Place(AnchorX, size.width, HorizontalPlacement);
    Top = Place(AnchorY, size.height, VerticalPlacement);
    Measured = CanvasRect{Left, Top, size.width, size.height};
    return Measured;
}

void CDrawLabel::Draw(CMapCanvas& canvas)
{
    if (!Visible || Text.empty())
    {
        return;
    }
    Layout(canvas);
    canvas.DrawText(Text, Measured, Font(), 0xFF000000, CanvasAlign::Center, CanvasAlign::Center);
}
