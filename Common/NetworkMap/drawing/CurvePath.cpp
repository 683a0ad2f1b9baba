/*
 * Turns path points into a polyline once, at construction, and answers distance, bounds and dash
 * queries from that polyline. Neighbouring path points are joined by cubic Bezier pieces, which
 * AddBezier samples into m_flat. The queries read m_flat and not the path, so they agree on one
 * shape.
 */
#include "CurvePath.h"

#include <algorithm>
#include <cmath>

static CurvePoint ToCurve(IntPoint p)
{
    return CurvePoint{double(p.x), double(p.y)};
}

static double Length(CurvePoint a, CurvePoint b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

CCurvePath::CCurvePath(const std::vector<IntPoint>& points)
{
    if (points.empty())
    {
        return;
    }
    m_flat.push_back(ToCurve(points.front()));
    if (points.size() == 2)
    {
        m_flat.push_back(ToCurve(points.back()));
        return;
    }
    // The tangent at a point is the tension times the step between its neighbours, and a Bezier
    // control point lies a third of a tangent away: 0.5 / 3 = 1/6.
    const double k = kTension / 3.0;
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i)
    {
        // An end point stands in for its own missing neighbour. For (0, 0), (60, 0), (60, 60) the
        // first piece gets c1 = (10, 0) and c2 = (50, -10).
        const CurvePoint prev = ToCurve(points[i == 0 ? 0 : i - 1]);
        const CurvePoint p0 = ToCurve(points[i]);
        const CurvePoint p3 = ToCurve(points[i + 1]);
        const CurvePoint next = ToCurve(points[std::min(i + 2, n - 1)]);
        const CurvePoint c1{p0.x + k * (p3.x - prev.x), p0.y + k * (p3.y - prev.y)};
        const CurvePoint c2{p3.x - k * (next.x - p0.x), p3.y - k * (next.y - p0.y)};
        AddBezier(p0, c1, c2, p3);
    }
}

void CCurvePath::AddBezier(CurvePoint p0, CurvePoint c1, CurvePoint c2, CurvePoint p3)
{
    // Enough pieces that no piece strays more than the flatness from the curve.
    const double hull = Length(p0, c1) + Length(c1, c2) + Length(c2, p3);
    // A hull of 200 gives sqrt(200 / 2) = 10 steps; coincident points still give one.
    const int steps = std::clamp(int(std::ceil(std::sqrt(hull / (8 * kFlatness)))), 1, 200);
    // Starts at 1 because p0 is already the last point in m_flat.
    for (int s = 1; s <= steps; ++s)
    {
        const double t = double(s) / steps;
        const double u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        m_flat.push_back(
            {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y});
    }
}

static double SegmentDistance(CurvePoint a, CurvePoint b, double x, double y)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    // Projects the point onto the line; a zero-length piece uses t = 0, so no division by zero
    // occurs.
    double t = lengthSquared > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / lengthSquared : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

double CCurvePath::DistanceTo(double x, double y) const
{
    if (m_flat.size() == 1)
    {
        return Length(m_flat.front(), {x, y});
    }
    // Stays infinite for an empty path, so no hit range reaches it.
    double best = INFINITY;
    for (size_t i = 0; i + 1 < m_flat.size(); ++i)
    {
        best = std::min(best, SegmentDistance(m_flat[i], m_flat[i + 1], x, y));
    }
    return best;
}

CanvasRect CCurvePath::Bounds() const
{
    if (m_flat.empty())
    {
        return {};
    }
    double left = m_flat[0].x, right = left, top = m_flat[0].y, bottom = top;
    for (const CurvePoint& p : m_flat)
    {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Rounds outwards: 1.2 to 3.5 becomes x = 1 with width 3.
    const int32_t x = int32_t(std::floor(left)), y = int32_t(std::floor(top));
    return CanvasRect{x, y, int32_t(std::ceil(right)) - x, int32_t(std::ceil(bottom)) - y};
}

std::vector<std::pair<CurvePoint, CurvePoint>> CCurvePath::Dashes(double penWidth, double dashOffset) const
{
    std::vector<std::pair<CurvePoint, CurvePoint>> dashes;
    const double dash = 3 * std::max(penWidth, 1.0), gap = std::max(penWidth, 1.0), period = dash + gap;
    // A pen of 2 gives dash 6, gap 2 and period 8, so an offset of 10 starts at phase 2 with a
    // dash of 4 left.
    double phase = std::fmod(dashOffset, period); // distance into the pattern at the start
    for (size_t i = 0; i + 1 < m_flat.size(); ++i)
    {
        const CurvePoint a = m_flat[i], b = m_flat[i + 1];
        const double length = Length(a, b);
        double done = 0;
        while (done < length)
        {
            const bool inDash = phase < dash;
            const double step = std::min(length - done, (inDash ? dash : period) - phase);
            if (inDash && step > 0)
            {
                const double t0 = done / length, t1 = (done + step) / length;
                dashes.push_back({{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0},
                                  {a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1}});
            }
            done += step;
            // The phase carries over to the next piece, so the pattern runs on through bends.
            phase = std::fmod(phase + step, period);
        }
    }
    return dashes;
}
