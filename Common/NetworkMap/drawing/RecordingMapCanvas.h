/*
 * Records what a map draws so that a test can inspect it afterwards. Calls of the common canvas
 * are forwarded to m_base, while bitmap files and ellipses go into two vectors of their own, in
 * call order. The three records are separate, so they do not tell whether a bitmap was drawn
 * before or after a line.
 */
#pragma once

#include "MapCanvas.h"
#include "RecordingCanvas.h"

#include <string>
#include <vector>

// A map canvas for tests: the common recording canvas plus the bitmap files and round handles drawn.
class CRecordingMapCanvas : public CMapCanvas
{
public:
    struct FileImage
    {
        std::string path;
        CanvasRect box;
    };
    struct Ellipse
    {
        CanvasRect box;
        ArgbColor color = 0;
    };

    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CanvasPen& pen) override
    {
        m_base.DrawLine(x1, y1, x2, y2, pen);
    }
    void FillRectangle(const CanvasRect& rect, ArgbColor color) override
    {
        m_base.FillRectangle(rect, color);
    }
    void DrawRectangle(const CanvasRect& rect, const CanvasPen& pen) override
    {
        m_base.DrawRectangle(rect, pen);
    }
    void DrawText(const std::string& text, const CanvasRect& box, const CanvasFont& font, ArgbColor color,
                  CanvasAlign horizontal, CanvasAlign vertical) override
    {
        m_base.DrawText(text, box, font, color, horizontal, vertical);
    }
    // Measuring is answered by the base canvas as well, so text sizes in a test are the ones it
    // gives.
    CanvasSize MeasureText(const std::string& text, const CanvasFont& font) override
    {
        return m_base.MeasureText(text, font);
    }
    void DrawImage(int32_t imageId, const CanvasRect& box) override { m_base.DrawImage(imageId, box); }
    void DrawImageFile(const std::string& path, const CanvasRect& box) override
    {
        // Only the path and box are kept; the file is not opened, so it need not exist.
        m_files.push_back({path, box});
    }
    void FillEllipse(const CanvasRect& box, ArgbColor color) override { m_ellipses.push_back({box, color}); }

    // These return references to the live records: later drawing adds to them, and they must not
    // outlive the canvas.
    const CRecordingCanvas& Base() const { return m_base; }
    const std::vector<FileImage>& Files() const { return m_files; }
    const std::vector<Ellipse>& Ellipses() const { return m_ellipses; }

private:
    CRecordingCanvas m_base;
    std::vector<FileImage> m_files;
    std::vector<Ellipse> m_ellipses;
};
