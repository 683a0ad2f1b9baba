/*
 * Edits, draws and hit-tests the path of a connection edge. Path edits finish in RecalcBounds,
 * which refreshes the bounds and then the label anchors through PlaceLabels. Drawing, hit testing
 * and bounds each build a CCurvePath from the same points, so what is seen, clicked and repainted
 * follows one curve.
 */
#include "DrawEdge.h"

#include "CurvePath.h"
#include "Geometry.h"
#include "MapCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr ArgbColor kBendPointColour = 0xFF006400;
constexpr int32_t kBendPointDiameter = 6;
// Past the edge of a node's 48-unit picture, so that the port numbers are not drawn under it.
constexpr double kEndLabelDistance = 36.0;
} // namespace

bool CDrawEdge::HitTest(int32_t x, int32_t y, int* pointIndex) const
{
    // A caller that passes pointIndex has bends tested before the line. The end points are
    // skipped, and a true result with -1 means that the line itself was hit.
    if (pointIndex)
    {
        *pointIndex = -1;
        for (size_t i = 1; i + 1 < Path.size(); ++i)
        {
            if (std::abs(Path[i].x - x) <= kBendHitRange && std::abs(Path[i].y - y) <= kBendHitRange)
            {
                *pointIndex = int(i);
                return true;
            }
        }
    }
    // Half of 15 gives a reach of 7.5 units on either side of the curve.
    return !Path.empty() && CCurvePath(Path).DistanceTo(x, y) <= kHitWidth / 2;
}

void CDrawEdge::Draw(CMapCanvas& canvas)
{
    if (!Visible || Path.empty())
    {
        return;
    }
    const CCurvePath curve(Path);
    // The canvas pen takes whole widths, so thin lines are kept at 1 or more.
    const CanvasPen pen{Colour, std::max(1, int32_t(std::lround(PenWidth)))};
    if (DashStyle == kDashed)
    {
        // A dash that crosses a joint of the flattened curve comes back as several pairs, drawn
        // one by one.
        for (const auto& [a, b] : curve.Dashes(PenWidth, DashOffset))
        {
            canvas.DrawLine(int32_t(std::lround(a.x)), int32_t(std::lround(a.y)), int32_t(std::lround(b.x)),
                            int32_t(std::lround(b.y)), pen);
        }
    }
    else
    {
        const auto& points = curve.Points();
        for (size_t i = 0; i + 1 < points.size(); ++i)
        {
            canvas.DrawLine(int32_t(std::lround(points[i].x)), int32_t(std::lround(points[i].y)),
                            int32_t(std::lround(points[i + 1].x)), int32_t(std::lround(points[i + 1].y)),
                            pen);
        }
    }
    if (Selected && PathStyle != kStraight)
    {
        for (size_t i = 1; i + 1 < Path.size(); ++i)
        {
            canvas.FillEllipse(CanvasRect{Path[i].x - kBendPointDiameter / 2,
                                          Path[i].y - kBendPointDiameter / 2, kBendPointDiameter,
                                          kBendPointDiameter},
                               kBendPointColour);
        }
    }
    // Drawing a label also lays it out, and Invalidate relies on the Measured rectangle this
    // leaves behind.
    StartLabel.Draw(canvas);
    MiddleLabel.Draw(canvas);
    EndLabel.Draw(canvas);
}

void CDrawEdge::Select(bool selected, CMapWindow* window, int32_t scrollX, int32_t scrollY)
{
    Selected = selected;
    // Selected must be set first, because PlainPenWidth reads it: 3 when selected, otherwise 2 for
    // dashed and 1 for solid.
    PenWidth = PlainPenWidth();
    Invalidate(window, scrollX, scrollY);
}

void CDrawEdge::Invalidate(CMapWindow* window, int32_t scrollX, int32_t scrollY) const
{
    InvalidateArea(window, Bounds, scrollX, scrollY);
    for (const CDrawLabel* label : {&StartLabel, &MiddleLabel, &EndLabel})
    {
        // Labels can lie outside Bounds, so their last drawn areas are invalidated separately.
        InvalidateArea(window, label->Measured, scrollX, scrollY);
    }
}

void CDrawEdge::SetPathPoints(const std::vector<IntPoint>& points)
{
    Path = points;
    RecalcBounds();
}

void CDrawEdge::CopyPath(const CDrawEdge& other)
{
    PathStyle = other.PathStyle;
    SetPathPoints(other.Path);
}

static void TurnBends(std::vector<IntPoint>& path, IntPoint anchor, IntPoint oldEnd, IntPoint newEnd)
{
    if (path.size() > 2)
    {
        // Passes the inner points alone; the caller places the ends itself.
        RotateScalePoints(anchor, oldEnd, newEnd, path.data() + 1, path.size() - 2);
    }
}

void CDrawEdge::MoveEnd(bool first, int32_t x, int32_t y)
{
    if (Path.empty())
    {
        return;
    }
    IntPoint& end = first ? Path.front() : Path.back();
    // end refers into Path, so the bends must be turned while it still holds the old position.
    TurnBends(Path, first ? Path.back() : Path.front(), end, IntPoint{x, y});
    end = IntPoint{x, y};
    RecalcBounds();
}

void CDrawEdge::MoveStartPoint(int32_t x, int32_t y)
{
    MoveEnd(true, x, y);
}

void CDrawEdge::MoveEndPoint(int32_t x, int32_t y)
{
    MoveEnd(false, x, y);
}

void CDrawEdge::StretchPath(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Leaves both end points where they are, unlike MoveEnd.
    TurnBends(Path, IntPoint{x0, y0}, IntPoint{x1, y1}, IntPoint{x2, y2});
    RecalcBounds();
}

void CDrawEdge::InsertPathPoint(int after, int32_t x, int32_t y)
{
    // The new point goes behind index after: 0 puts it at index 1, and -1 puts it in front.
    // Indexes out of range are clamped to the front or the back.
    const size_t at = size_t(std::clamp(after + 1, 0, int(Path.size())));
    Path.insert(Path.begin() + long(at), IntPoint{x, y});
    // A third point makes a bend, which a straight edge cannot have; a loopback edge keeps its
    // style.
    if (Path.size() > 2 && PathStyle == kStraight)
    {
        PathStyle = kCurve;
    }
    RecalcBounds();
}

void CDrawEdge::MakeStraight()
{
    if (Path.size() > 2)
    {
        Path = {Path.front(), Path.back()};
    }
    PathStyle = kStraight;
    RecalcBounds();
}

void CDrawEdge::Translate(int32_t dx, int32_t dy)
{
    for (IntPoint& p : Path)
    {
        // Adds in 64 bits, so the sum cannot overflow before it is clamped.
        p.x = ClampCoordinate(int64_t(p.x) + dx);
        p.y = ClampCoordinate(int64_t(p.y) + dy);
    }
    RecalcBounds();
}

void CDrawEdge::SetLoopbackPath(int32_t x, int32_t y)
{
    // The loop stands out from the node in the direction of (x, y) seen from the map's origin; its size
    // is a fifth of that distance, kept within what reads well on a map.
    x = ClampCoordinate(x);
    y = ClampCoordinate(y);
    const double length = std::hypot(double(x), double(y));
    // At the origin there is no direction to follow, so the loop points up.
    const double ux = length > 0 ? x / length : 0.0, uy = length > 0 ? y / length : -1.0;
    const double size = std::clamp(length / 5, 20.0, 60.0);
    // An in-range (300, 400) has length 500 and direction (0.6, 0.8). Its size of 100 is cut to
    // 60, so tip is (336, 448), left (312, 466) and right (360, 430).
    const IntPoint tip{x + int32_t(std::lround(ux * size)), y + int32_t(std::lround(uy * size))};
    const IntPoint left{tip.x + int32_t(std::lround(-uy * size / 2)),
                        tip.y + int32_t(std::lround(ux * size / 2))};
    const IntPoint right{tip.x - int32_t(std::lround(-uy * size / 2)),
                         tip.y - int32_t(std::lround(ux * size / 2))};
    // The path starts and ends on the same point, with the two corners as its bends.
    Path = {IntPoint{x, y}, left, right, IntPoint{x, y}};
    PathStyle = kLoopback;
    RecalcBounds();
}

void CDrawEdge::RecalcBounds()
{
    // Every change of the path ends here, so this is where the path is kept on the map.
    for (IntPoint& p : Path)
    {
        p = IntPoint{ClampCoordinate(p.x), ClampCoordinate(p.y)};
    }
    // The margin leaves room for the pen and the bend handles, which reach past the curve.
    Bounds = Path.empty() ? CanvasRect{} : Inflate(CCurvePath(Path).Bounds(), 10);
    DragRect = Bounds;
    PlaceLabels();
}

static IntPoint Along(IntPoint from, IntPoint to, double distance)
{
    const double length = std::hypot(double(to.x - from.x), double(to.y - from.y));
    if (length == 0)
    {
        return from;
    }
    // Stops at the middle of a short segment, so two end labels on it do not pass each other:
    // length 100 gives 36, length 40 gives 20.
    const double t = std::min(distance, length / 2) / length;
    return {from.x + int32_t(std::lround((to.x - from.x) * t)),
            from.y + int32_t(std::lround((to.y - from.y) * t))};
}

void CDrawEdge::PlaceLabels()
{
    if (Path.size() < 2)
    {
        return;
    }
    const IntPoint start = Along(Path[0], Path[1], kEndLabelDistance);
    const IntPoint end = Along(Path.back(), Path[Path.size() - 2], kEndLabelDistance);
    // With bends the label sits on a path point: index 1 of three, index 2 of four.
    const IntPoint middle = Path.size() == 2
                                ? IntPoint{(Path[0].x + Path[1].x) / 2, (Path[0].y + Path[1].y) / 2}
                                : Path[Path.size() / 2];
    StartLabel.SetAnchor(start.x, start.y);
    EndLabel.SetAnchor(end.x, end.y);
    MiddleLabel.SetAnchor(middle.x, middle.y);
}
