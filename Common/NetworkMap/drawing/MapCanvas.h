#pragma once

#include "Canvas.h"

#include <string>

// The canvas the map draws on: the common canvas plus what a map needs beyond it, the device bitmaps
// that live as files in the bitmap folder and the round handles of a selected curve.
class CMapCanvas : public CCanvas
{
public:
    // The bitmap file stretched into box, the colour of its top-left pixel transparent (black when
    // the file cannot be read).
    virtual void DrawImageFile(const std::string& path, const CanvasRect& box) = 0;
    virtual void FillEllipse(const CanvasRect& box, ArgbColor color) = 0;
};
