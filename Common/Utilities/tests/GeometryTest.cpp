#include "Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(Geometry, DirectionAngleMeasuresCounterClockwiseWithYUp)
{
    struct Case
    {
        int32_t x1, y1, x2, y2;
        double angle;
    };
    const Case cases[] = {
        {0, 0, 10, 0, 0.0},                    // to the right
        {0, 0, 0, 10, kThreeHalfPi},           // below on the screen
        {0, 10, 0, 0, kHalfPi},                // above
        {10, 0, 0, 0, kPi},                    // to the left
        {0, 0, 0, 0, kThreeHalfPi},            // coincident points
        {0, 0, 10, -10, std::atan(1.0)},       // up and right
        {0, 0, 10, 10, -std::atan(1.0)},       // down and right: negative, as the table says
        {0, 0, -10, 10, kPi + std::atan(1.0)}, // down and left
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(DirectionAngle(c.x1, c.y1, c.x2, c.y2), c.angle, 1e-6) << c.x2 << "," << c.y2;
    }
}

TEST(Geometry, ToPolarGivesLengthAndAngleOfThePoint)
{
    struct Case
    {
        double x, y, length, angle;
    };
    const Case cases[] = {
        {3, 4, 5, std::atan2(4.0, 3.0)}, {0, 0, 0, 0}, {-2, 0, 2, M_PI}, {0, -7, 7, -M_PI / 2}};
    for (const Case& c : cases)
    {
        double length = -1, angle = -1;
        ToPolar(c.x, c.y, length, angle);
        EXPECT_DOUBLE_EQ(length, c.length) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(angle, c.angle) << c.x << "," << c.y;
    }
}

TEST(Geometry, SnapToGridTruncatesTowardZero)
{
    IntPoint p{127, -15};
    SnapToGrid(p);
    EXPECT_EQ(p, (IntPoint{120, -10}));
}

TEST(Geometry, PerpendicularOffsetStepsTenUnitsToTheSide)
{
    struct Case
    {
        int32_t x1, y1, x2, y2, n;
        IntPoint expected;
    };
    const Case cases[] = {
        {0, 0, 100, 0, 1, {50, -10}}, {0, 0, 100, 0, -1, {50, 10}},
        {0, 0, 100, 0, 0, {50, 0}},   {100, 0, 0, 0, 1, {50, -10}}, // the order of the ends does not matter
        {0, 0, 0, 100, 2, {18, 50}}, // vertical: the +0.5 rounds the step of -10 to -9
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetPerpendicularOffsetPoint(c.x1, c.y1, c.x2, c.y2, c.n), c.expected) << c.n;
    }
}

TEST(Geometry, RotateScalePointsKeepsTheShapeAboutTheAnchor)
{
    const IntPoint anchor{0, 0};
    std::vector<IntPoint> same{{30, -40}, {50, 0}};
    RotateScalePoints(anchor, {100, 0}, {100, 0}, same.data(), same.size());
    EXPECT_NEAR(same[0].x, 30, 1);
    EXPECT_NEAR(same[0].y, -40, 1);

    std::vector<IntPoint> doubled{{30, -40}};
    RotateScalePoints(anchor, {100, 0}, {200, 0}, doubled.data(), doubled.size());
    EXPECT_NEAR(doubled[0].x, 60, 1);
    EXPECT_NEAR(doubled[0].y, -80, 1);

    // A quarter turn: the end moves from the right to straight up.
    std::vector<IntPoint> turned{{50, 0}};
    RotateScalePoints(anchor, {100, 0}, {0, -100}, turned.data(), turned.size());
    EXPECT_NEAR(turned[0].x, 0, 1);
    EXPECT_NEAR(turned[0].y, -50, 1);
}

TEST(Geometry, RotateScalePointsTranslatesWhenTheOldEndLiesOnTheAnchor)
{
    std::vector<IntPoint> points{{10, 10}};
    RotateScalePoints({5, 5}, {5, 5}, {15, 25}, points.data(), points.size());
    EXPECT_EQ(points[0], (IntPoint{20, 30}));
}
