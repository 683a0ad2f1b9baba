/*
 * Gives each newly constructed drawing object its unique ID and turns map areas into window areas
 * for repainting.
 */
#include "DrawPrimitive.h"

#include "MapWindow.h"
#include "UniqueIDGenerator.h"

CDrawPrimitive::CDrawPrimitive(uint16_t drawType) : DrawType(drawType), UniqueID(CUniqueIDGenerator::Next())
{
}

void CDrawPrimitive::InvalidateArea(CMapWindow* window, const CanvasRect& area, int32_t scrollX,
                                    int32_t scrollY)
{
    // Without a window there is nothing to repaint. Scrolled by 480, map x 500 becomes window x
    // 20.
    if (window)
    {
        window->Invalidate(CanvasRect{area.x - scrollX, area.y - scrollY, area.width, area.height});
    }
}

CanvasRect Inflate(const CanvasRect& rect, int32_t by)
{
    return CanvasRect{rect.x - by, rect.y - by, rect.width + 2 * by, rect.height + 2 * by};
}
