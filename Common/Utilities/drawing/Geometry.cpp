/*
 * Provides the integer-point geometry for drawings, plus a file check. Angles from DirectionAngle
 * run counter-clockwise as seen on a screen whose y grows downwards, and RotateScalePoints relies
 * on that when it turns them back into coordinates. Work is done in double and brought back to 32
 * bits at the end.
 */
#include "Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sys/stat.h>
#include <utility>

bool FileExists(const std::string& path)
{
    struct stat info
    {
    };
    // Folders count too, since only the success of stat matters.
    return stat(path.c_str(), &info) == 0;
}

void SnapToGrid(IntPoint& point)
{
    // Integer division drops towards zero: 17 becomes 10 and -17 becomes -10.
    point.x = point.x / 10 * 10;
    point.y = point.y / 10 * 10;
}

double DirectionAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const double dx = double(x1) - double(x2);
    const double dy = double(y1) - double(y2);
    if (dx == 0)
    {
        // Vertical lines are handled apart to avoid dividing by zero; two equal points also land
        // here and give kThreeHalfPi.
        return dy > 0 ? kHalfPi : kThreeHalfPi;
    }
    const double t = std::atan(std::fabs(dy) / std::fabs(dx));
    if (dx < 0)
    {
        return dy > 0 ? t : (dy < 0 ? -t : 0.0);
    }
    // Results span -π/2 to 3π/2, not one normalised turn. From (0,0) to (10,-10), dx is -10 and dy
    // is 10, giving π/4.
    return dy > 0 ? kPi - t : (dy < 0 ? kPi + t : kPi);
}

void ToPolar(double x, double y, double& length, double& angle)
{
    length = std::sqrt(x * x + y * y);
    angle = std::atan2(y, x);
}

static double Distance(IntPoint a, IntPoint b)
{
    return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y));
}

// A scaled point can lie far outside the 32-bit range when the old end was very near the anchor.
static int32_t ToInt32(double value)
{
    // Clamping must come before the cast, as converting an out-of-range double to int32_t is
    // undefined.
    return int32_t(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

static void TranslatePoints(double dx, double dy, IntPoint* points, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        points[i].x = ToInt32(points[i].x + dx);
        points[i].y = ToInt32(points[i].y + dy);
    }
}

void RotateScalePoints(IntPoint anchor, IntPoint oldEnd, IntPoint newEnd, IntPoint* points, size_t count)
{
    const double oldLength = Distance(oldEnd, anchor);
    if (oldLength == 0)
    {
        // With the old end on the anchor there is no angle or scale to derive, so the points just
        // move along with the end.
        TranslatePoints(double(newEnd.x) - oldEnd.x, double(newEnd.y) - oldEnd.y, points, count);
        return;
    }
    const double turn = DirectionAngle(anchor.x, anchor.y, newEnd.x, newEnd.y) -
                        DirectionAngle(anchor.x, anchor.y, oldEnd.x, oldEnd.y);
    // With anchor (0,0), old end (10,0) and new end (0,-20), the turn is π/2 and the scale 2, so
    // point (5,0) goes to (0,-10).
    const double scale = Distance(newEnd, anchor) / oldLength;
    for (size_t i = 0; i < count; ++i)
    {
        const double theta = DirectionAngle(anchor.x, anchor.y, points[i].x, points[i].y) + turn;
        const double r = Distance(anchor, points[i]) * scale;
        points[i].x = ToInt32(anchor.x + std::trunc(std::cos(theta) * r));
        // Subtracted because the angle counts upwards while y grows downwards.
        points[i].y = ToInt32(anchor.y - std::trunc(std::sin(theta) * r));
    }
}

IntPoint GetPerpendicularOffsetPoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n)
{
    // Ordering the ends by x keeps the offset on the same side whichever end is given first.
    if (x1 < x2)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const IntPoint mid{x1 - (x1 - x2) / 2, y1 - (y1 - y2) / 2};
    double a = 0;
    if (x1 == x2)
    {
        a = kHalfPi;
    }
    else if (y1 != y2)
    {
        a = std::atan(double(y1 - y2) / double(x1 - x2));
    }
    const double theta = a + kHalfPi;
    const int32_t stepX = int32_t(std::trunc(std::cos(theta) * 10 + 0.5));
    const int32_t stepY = int32_t(std::trunc(std::sin(theta) * 10 + 0.5));
    // Each unit of n moves about ten pixels, and a negative n goes to the other side. For (0,0) to
    // (100,0) and n = 1, the middle (50,0) becomes (50,-10).
    return {mid.x - stepX * n, mid.y - stepY * n};
}
