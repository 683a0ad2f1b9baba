/*
 * Turns each drawing call into one Operation appended to m_operations, so the order of the vector
 * is the order of the calls. A call fills in just the fields it has values for and the others keep
 * their defaults, so read kind before trusting the rest. OfKind and Texts filter the list into
 * copies, while MeasureText records nothing.
 */
#include "RecordingCanvas.h"

#include "TextMeasurer.h"

#include <algorithm>

void CRecordingCanvas::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CanvasPen& pen)
{
    Operation op;
    op.kind = Kind::Line;
    // Both end points go into the rectangle: a line from (1, 2) to (5, 9) is kept as {1, 2, 5, 9},
    // not with width 4 and height 7.
    op.rect = {x1, y1, x2, y2};
    op.color = pen.color;
    op.penWidth = pen.width;
    m_operations.push_back(op);
}

void CRecordingCanvas::FillRectangle(const CanvasRect& rect, ArgbColor color)
{
    Operation op;
    op.kind = Kind::Fill;
    op.rect = rect;
    op.color = color;
    m_operations.push_back(op);
}

void CRecordingCanvas::DrawRectangle(const CanvasRect& rect, const CanvasPen& pen)
{
    Operation op;
    op.kind = Kind::Outline;
    op.rect = rect;
    op.color = pen.color;
    op.penWidth = pen.width;
    m_operations.push_back(op);
}

void CRecordingCanvas::DrawText(const std::string& text, const CanvasRect& box, const CanvasFont& font,
                                ArgbColor color, CanvasAlign horizontal, CanvasAlign vertical)
{
    Operation op;
    op.kind = Kind::Text;
    op.rect = box;
    op.color = color;
    op.text = text;
    op.font = font;
    op.horizontal = horizontal;
    op.vertical = vertical;
    m_operations.push_back(op);
}

CanvasSize CRecordingCanvas::MeasureText(const std::string& text, const CanvasFont& font)
{
    const TextLines lines = CountTextLines(text);
    // Halving after the multiplication loses less: 3 characters at size 15 give 45 / 2 = 22, not 3
    // * 7 = 21.
    return {lines.longest * font.pixelSize / 2, lines.lines * font.pixelSize};
}

void CRecordingCanvas::DrawImage(int32_t imageId, const CanvasRect& box)
{
    Operation op;
    op.kind = Kind::Image;
    op.rect = box;
    op.imageId = imageId;
    m_operations.push_back(op);
}

std::vector<CRecordingCanvas::Operation> CRecordingCanvas::OfKind(Kind kind) const
{
    std::vector<Operation> result;
    std::copy_if(m_operations.begin(), m_operations.end(), std::back_inserter(result),
                 [kind](const Operation& op) { return op.kind == kind; });
    return result;
}

std::vector<std::string> CRecordingCanvas::Texts() const
{
    std::vector<std::string> texts;
    for (const Operation& op : m_operations)
    {
        if (op.kind == Kind::Text)
            texts.push_back(op.text);
    }
    return texts;
}
