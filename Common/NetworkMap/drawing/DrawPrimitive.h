#pragma once

#include "Canvas.h"

#include <algorithm>
#include <cstdint>

class CMapCanvas;
class CMapWindow;

// The base of everything drawn on a map. It names its network object by ID only, so drawing lists can
// be copied between views, maps and undo snapshots freely; its unique ID is how edges and selections
// refer to it, and copies keep it.
class CDrawPrimitive
{
public:
    enum DrawType : uint16_t
    {
        kPENode = 0x01,
        kPEConnEdge = 0x02,
        kGroupNode = 0x04,
        kOffViewHandle = 0x08,
        kOffViewConnEdge = 0x10,
        kGroupConnEdge = 0x20,
        kNodeTypes = kPENode | kGroupNode | kOffViewHandle,
        kEdgeTypes = kPEConnEdge | kOffViewConnEdge | kGroupConnEdge
    };

    explicit CDrawPrimitive(uint16_t drawType);
    virtual ~CDrawPrimitive() = default;

    // pointIndex (optional) receives the bend point hit, or -1.
    virtual bool HitTest(int32_t x, int32_t y, int* pointIndex = nullptr) const = 0;
    virtual bool IsSelected() const { return Selected; }
    virtual void Draw(CMapCanvas& canvas) = 0;
    virtual void Select(bool selected, CMapWindow* window, int32_t scrollX, int32_t scrollY) = 0;

    // Map coordinates stay within this distance of the origin, far beyond any map, so that the lengths
    // and midpoints of a drawing stay in range whatever a file or a caller gives.
    static constexpr int32_t kMaxCoordinate = 1 << 24;
    static int32_t ClampCoordinate(int64_t value)
    {
        return int32_t(std::clamp<int64_t>(value, -kMaxCoordinate, kMaxCoordinate));
    }

    uint16_t DrawType;
    int32_t AssociatedPrimitive = -1;
    bool Selected = false;
    CanvasRect Bounds;
    CanvasRect DragRect;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t BelongsToGroup = -1;
    bool Visible = true;
    int32_t UniqueID;

protected:
    CDrawPrimitive(const CDrawPrimitive&) = default;
    CDrawPrimitive& operator=(const CDrawPrimitive&) = default;
    static void InvalidateArea(CMapWindow* window, const CanvasRect& area, int32_t scrollX, int32_t scrollY);
};

CanvasRect Inflate(const CanvasRect& rect, int32_t by);
