#pragma once

#include "MapCanvas.h"

// The canvas the network view renders on: the map canvas plus moving and scaling its origin, clipping,
// and the parts of the pictures behind the map.
class CViewCanvas : public CMapCanvas
{
public:
    virtual void Translate(int32_t dx, int32_t dy) = 0;
    virtual void Scale(double factor) = 0;
    // Limits what follows to rect (in the current coordinates) until ResetClip.
    virtual void SetClip(const CanvasRect& rect) = 0;
    virtual void ResetClip() = 0;
    // The size of a program picture; zero when it cannot be loaded.
    virtual CanvasSize ImageSize(int32_t imageId) = 0;
    // The part source of a program picture stretched into box, its top-left pixel's colour transparent.
    virtual void DrawImagePart(int32_t imageId, const CanvasRect& source, const CanvasRect& box) = 0;
};
