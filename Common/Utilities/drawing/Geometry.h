#pragma once

#include "IntPoint.h"

#include <cstddef>
#include <string>

// Small geometry helpers of the map drawing code. Screen coordinates grow downwards; the angles are
// measured counter-clockwise with y pointing up, so a line to the right is 0 and one straight up is pi/2.
constexpr double kHalfPi = 1.57079635;
constexpr double kPi = 3.1415927;
constexpr double kThreeHalfPi = 4.71238905;

// True when the file system reports a status for the path.
bool FileExists(const std::string& path);

// Both coordinates become multiples of 10, truncating toward zero (-15 becomes -10).
void SnapToGrid(IntPoint& point);

// Direction of the line from (x1, y1) to (x2, y2), in 0 .. 2 pi (4.71238905 when the points coincide).
double DirectionAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

void ToPolar(double x, double y, double& length, double& angle);

// Moves points so that the path keeps its shape relative to anchor while its other end moves from
// oldEnd to newEnd: each point turns about the anchor by the change of direction and its distance is
// scaled by |newEnd - anchor| / |oldEnd - anchor|. When the old end lies on the anchor there is no
// direction to turn from, so the points are moved by the end's displacement instead.
void RotateScalePoints(IntPoint anchor, IntPoint oldEnd, IntPoint newEnd, IntPoint* points, size_t count);

// The midpoint of the segment moved n steps of about 10 units to its side (parallel connections).
IntPoint GetPerpendicularOffsetPoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n);
