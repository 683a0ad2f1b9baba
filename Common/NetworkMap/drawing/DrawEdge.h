#pragma once

#include "DrawLabel.h"
#include "DrawPrimitive.h"
#include "IntPoint.h"

#include <memory>
#include <vector>

// A drawn connection between two nodes: a path whose first and last points lie on the nodes' centres,
// drawn straight for two points and as a curve through the bend points otherwise.
class CDrawEdge : public CDrawPrimitive
{
public:
    static constexpr int32_t kStraight = 0;
    static constexpr int32_t kCurve = 1;
    static constexpr int32_t kLoopback = 2;
    static constexpr int32_t kSolid = 0;
    static constexpr int32_t kDashed = 1;
    static constexpr int32_t kBendHitRange = 3;
    static constexpr double kHitWidth = 15.0;

    explicit CDrawEdge(uint16_t drawType) : CDrawPrimitive(drawType) {}

    bool HitTest(int32_t x, int32_t y, int* pointIndex = nullptr) const override;
    void Draw(CMapCanvas& canvas) override;
    void Select(bool selected, CMapWindow* window, int32_t scrollX, int32_t scrollY) override;
    virtual std::unique_ptr<CDrawEdge> Clone() const = 0;
    virtual void SetLoopbackPath(int32_t x, int32_t y);

    void SetPathPoints(const std::vector<IntPoint>& points);
    const std::vector<IntPoint>& GetPathPoints() const { return Path; }
    void CopyPath(const CDrawEdge& other);
    void MoveStartPoint(int32_t x, int32_t y);
    void MoveEndPoint(int32_t x, int32_t y);
    // Turns and scales the bend points about (x0, y0) as an end moves from (x1, y1) to (x2, y2).
    void StretchPath(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void InsertPathPoint(int after, int32_t x, int32_t y);
    void MakeStraight();
    void Translate(int32_t dx, int32_t dy);
    void RecalcBounds();
    void PlaceLabels();
    void Invalidate(CMapWindow* window, int32_t scrollX, int32_t scrollY) const;
    // The pen width the edge has when no route is shown: wider when selected, and for dashed lines.
    double PlainPenWidth() const { return Selected ? 3.0 : DashStyle == kDashed ? 2.0 : 1.0; }

    ArgbColor Colour = 0xFF000000;
    double PenWidth = 1.0;
    double DashOffset = 10.0;
    int32_t DashStyle = kSolid;
    int32_t PathStyle = kStraight;
    CDrawLabel StartLabel;
    CDrawLabel MiddleLabel;
    CDrawLabel EndLabel;
    uint16_t StartNodeType = 0;
    uint16_t EndNodeType = 0;
    int32_t StartNodeUniqueID = -1;
    int32_t EndNodeUniqueID = -1;

protected:
    std::vector<IntPoint> Path;

private:
    // Moves the first or the last point; the bend points turn about the other end.
    void MoveEnd(bool first, int32_t x, int32_t y);
};
