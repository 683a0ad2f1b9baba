#pragma once

#include "Canvas.h"
#include "IntPoint.h"

#include <vector>

struct CurvePoint
{
    double x = 0;
    double y = 0;
};

// The geometry of a drawn connection: a cardinal curve (tension 0.5) through the path points, as
// drawing programs draw it, flattened into short straight pieces so that it can be drawn, hit-tested
// and bounded without a painter.
class CCurvePath
{
public:
    static constexpr double kTension = 0.5;
    static constexpr double kFlatness = 0.25;

    explicit CCurvePath(const std::vector<IntPoint>& points);

    const std::vector<CurvePoint>& Points() const { return m_flat; }
    // Distance from (x, y) to the nearest piece of the curve.
    double DistanceTo(double x, double y) const;
    CanvasRect Bounds() const;
    // The pieces of a dashed line drawn along the curve: dash and gap lengths scale with the pen width.
    std::vector<std::pair<CurvePoint, CurvePoint>> Dashes(double penWidth, double dashOffset) const;

private:
    void AddBezier(CurvePoint p0, CurvePoint c1, CurvePoint c2, CurvePoint p3);

    std::vector<CurvePoint> m_flat;
};
