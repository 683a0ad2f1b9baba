#pragma once

#include "Canvas.h"

// The window that shows a map: drawing objects ask it to repaint the areas they change.
class CMapWindow
{
public:
    virtual ~CMapWindow() = default;
    virtual void Invalidate(const CanvasRect& area) = 0;
};
