#include "DrawGroup.h"
#include "DrawLabel.h"
#include "DrawNodeList.h"
#include "DrawPE.h"
#include "DrawPEConn.h"
#include "LabelOptions.h"
#include "MapTestSupport.h"
#include "RecordingMapCanvas.h"

#include <gtest/gtest.h>

#include <cmath>

class DrawingTest : public MapTest
{
};

TEST_F(DrawingTest, NodeSnapsToTheGridAndIsAsLargeAsItsLargerBitmap)
{
    WriteBitmap("a.bmp", 40, 30);
    WriteBitmap("b.bmp", 50, 20);
    CDrawPE node;
    node.SetUnselectedBitmap(CNodeBitmap::Load(BitmapFolder() + "a.bmp"));
    node.SetSelectedBitmap(CNodeBitmap::Load(BitmapFolder() + "b.bmp"));
    node.SetPosition(-15, 27);
    EXPECT_EQ(node.X, -10);
    EXPECT_EQ(node.Y, 20);
    EXPECT_EQ(node.Bounds, (CanvasRect{-35, 5, 50, 30}));
    struct Case
    {
        int32_t x, y;
        bool hit;
    };
    for (const Case& c : {Case{-35, 5, true}, Case{15, 35, true}, Case{16, 35, false}, Case{-10, 36, false}})
    {
        EXPECT_EQ(node.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
    EXPECT_EQ(node.Label.AnchorY, 20 - 15 - 10) << "the label sits above the node";
}

TEST_F(DrawingTest, NodeWithoutBitmapsIsHitOnlyAtItsCentre)
{
    WriteBitmap("broken.bmp", 40, INT32_MIN); // a header no bitmap has
    EXPECT_TRUE(CNodeBitmap::Load(BitmapFolder() + "broken.bmp").IsEmpty());
    CDrawPE node;
    node.SetUnselectedBitmap(CNodeBitmap::Load(BitmapFolder() + "missing.bmp"));
    node.SetPosition(100, 100);
    EXPECT_TRUE(node.HitTest(100, 100));
    EXPECT_FALSE(node.HitTest(101, 100));
    EXPECT_FALSE(node.HitTest(100, 99));
}

TEST_F(DrawingTest, MarkersFollowHostTrafficAndValidationState)
{
    CDrawPE node;
    node.AddTrafficDestination(false);
    EXPECT_EQ(node.GetTrafficDestinations(), 0) << "never below 0";
    node.SetTrafficSource(true);
    EXPECT_TRUE(node.IsMarkerShown(CDrawNode::kTrafficSource));
    node.AddTrafficDestination(true);
    EXPECT_TRUE(node.IsMarkerShown(CDrawNode::kTrafficBoth));
    EXPECT_FALSE(node.IsMarkerShown(CDrawNode::kTrafficSource));
    node.SetTrafficSource(false);
    EXPECT_TRUE(node.IsMarkerShown(CDrawNode::kTrafficDestination));
    node.SetHostState(true, false);
    EXPECT_TRUE(node.IsMarkerShown(CDrawNode::kHost));
    node.SetHostState(true, true);
    EXPECT_TRUE(node.IsMarkerShown(CDrawNode::kConnectedHost));
    EXPECT_FALSE(node.IsMarkerShown(CDrawNode::kHost));
    ValidationRecord record;
    record.Status = ValidationRecord::kIdentityMismatch;
    node.SetValidationMarker(record);
    EXPECT_TRUE(node.IsMarkerShown(CDrawNode::kIdentityMismatch));
    record.Status = ValidationRecord::kOK;
    node.SetValidationMarker(record);
    EXPECT_FALSE(node.IsMarkerShown(CDrawNode::kIdentityMismatch));
}

TEST_F(DrawingTest, NodeDrawsBitmapMarkersAndLabelWhenVisible)
{
    WriteBitmap("pe.bmp", 40, 40);
    CDrawPE node;
    node.SetUnselectedBitmap(CNodeBitmap::Load(BitmapFolder() + "pe.bmp"));
    node.SetPosition(200, 100);
    node.SetHostState(true, true);
    node.Label.Text = "Host";
    CRecordingMapCanvas canvas;
    node.Draw(canvas);
    ASSERT_EQ(canvas.Files().size(), 1u);
    EXPECT_EQ(canvas.Files()[0].box, (CanvasRect{180, 80, 40, 40}));
    const auto images = canvas.Base().OfKind(CRecordingCanvas::Kind::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].imageId, 168) << "connected-host marker";
    EXPECT_EQ(canvas.Base().Texts(), std::vector<std::string>{"Host"});

    CRecordingMapCanvas hidden;
    node.Visible = false;
    node.Draw(hidden);
    EXPECT_TRUE(hidden.Files().empty());
    EXPECT_TRUE(hidden.Base().Operations().empty());
}

TEST_F(DrawingTest, EdgeHitTestsBendPointsThenTheLine)
{
    CDrawPEConn straight;
    straight.SetPathPoints({{0, 0}, {200, 0}});
    int index = 5;
    EXPECT_TRUE(straight.HitTest(100, 7, &index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(straight.HitTest(100, 8, &index));
    EXPECT_FALSE(straight.HitTest(-8, 0)) << "nothing beyond the ends";
    EXPECT_EQ(straight.Bounds, (CanvasRect{-10, -10, 220, 20}));

    CDrawPEConn curve;
    curve.PathStyle = CDrawEdge::kCurve;
    curve.SetPathPoints({{0, 0}, {100, 50}, {200, 0}});
    EXPECT_TRUE(curve.HitTest(103, 53, &index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(curve.HitTest(104, 50, &index));
    EXPECT_EQ(index, -1) << "4 units off the bend point: the line, not the point";
    EXPECT_GE(curve.Bounds.y + curve.Bounds.height, 60) << "the curve passes through its bend point";
}

TEST_F(DrawingTest, MovingAnEndTurnsEveryBendPointWithIt)
{
    CDrawPEConn edge;
    edge.SetPathPoints({{0, 0}, {50, -20}, {100, -20}, {150, 0}, {200, 0}});
    edge.MoveEndPoint(0, -200); // a quarter turn counter-clockwise about the start
    const std::vector<IntPoint> expected{{0, 0}, {-20, -50}, {-20, -100}, {0, -150}, {0, -200}};
    ASSERT_EQ(edge.GetPathPoints().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(edge.GetPathPoints()[i].x, expected[i].x, 1) << i;
        EXPECT_NEAR(edge.GetPathPoints()[i].y, expected[i].y, 1) << i;
    }
    edge.MoveStartPoint(0, -200); // both ends on one point: the bends move along, no division by zero
    EXPECT_EQ(edge.GetPathPoints().front(), (IntPoint{0, -200}));
}

TEST_F(DrawingTest, PathEditingInsertsStraightensAndCopies)
{
    CDrawPEConn edge;
    edge.SetPathPoints({{0, 0}, {200, 0}});
    edge.InsertPathPoint(0, 100, 60);
    EXPECT_EQ(edge.GetPathPoints(), (std::vector<IntPoint>{{0, 0}, {100, 60}, {200, 0}}));
    EXPECT_EQ(edge.PathStyle, CDrawEdge::kCurve) << "a bend makes a curve";
    edge.InsertPathPoint(-1, -50, 0);
    EXPECT_EQ(edge.GetPathPoints().front(), (IntPoint{-50, 0})) << "after -1 is at the front";
    EXPECT_GE(edge.Bounds.height, 60) << "the bounds follow the bend";

    CDrawPEConn copy;
    copy.CopyPath(edge);
    EXPECT_EQ(copy.GetPathPoints(), edge.GetPathPoints());
    EXPECT_EQ(copy.PathStyle, edge.PathStyle);

    edge.MakeStraight();
    EXPECT_EQ(edge.GetPathPoints(), (std::vector<IntPoint>{{-50, 0}, {200, 0}}));
    EXPECT_EQ(edge.PathStyle, CDrawEdge::kStraight);
    EXPECT_EQ(copy.GetPathPoints().size(), 4u) << "the copy has a path of its own";
}

TEST_F(DrawingTest, MovingANodeSnapsItToTheGridAndSelectionShows)
{
    CDrawPE node;
    node.MoveTo(127, -15);
    EXPECT_EQ(node.X, 120);
    EXPECT_EQ(node.Y, -10);
    EXPECT_FALSE(node.IsSelected());
    node.Selected = true;
    EXPECT_TRUE(node.IsSelected());
}

TEST_F(DrawingTest, SelectionAndDashesSetThePen)
{
    CDrawPEConn edge;
    edge.SetPathPoints({{0, 0}, {100, 0}});
    edge.Select(true, nullptr, 0, 0);
    EXPECT_EQ(edge.PenWidth, 3.0);
    edge.DashStyle = CDrawEdge::kDashed;
    edge.Select(false, nullptr, 0, 0);
    EXPECT_EQ(edge.PenWidth, 2.0);
    edge.DashStyle = CDrawEdge::kSolid;
    edge.Select(false, nullptr, 0, 0);
    EXPECT_EQ(edge.PenWidth, 1.0);

    CRecordingMapCanvas solid;
    edge.Draw(solid);
    EXPECT_EQ(solid.Base().OfKind(CRecordingCanvas::Kind::Line).size(), 1u);
    edge.DashStyle = CDrawEdge::kDashed;
    edge.PenWidth = 2.0;
    CRecordingMapCanvas dashed;
    edge.Draw(dashed);
    EXPECT_GT(dashed.Base().OfKind(CRecordingCanvas::Kind::Line).size(), 5u);
}

TEST_F(DrawingTest, SelectedCurveShowsItsBendPoints)
{
    CDrawPEConn edge;
    edge.PathStyle = CDrawEdge::kCurve;
    edge.SetPathPoints({{0, 0}, {50, 50}, {100, 0}});
    edge.Select(true, nullptr, 0, 0);
    CRecordingMapCanvas canvas;
    edge.Draw(canvas);
    ASSERT_EQ(canvas.Ellipses().size(), 1u);
    EXPECT_EQ(canvas.Ellipses()[0].box, (CanvasRect{47, 47, 6, 6}));
    EXPECT_EQ(canvas.Ellipses()[0].color, 0xFF006400u);
}

TEST_F(DrawingTest, LoopbackStartsAndEndsOnTheNode)
{
    CDrawPEConn edge;
    edge.SetLoopbackPath(300, 400);
    const auto& path = edge.GetPathPoints();
    ASSERT_EQ(path.size(), 4u);
    EXPECT_EQ(path.front(), (IntPoint{300, 400}));
    EXPECT_EQ(path.back(), (IntPoint{300, 400}));
    EXPECT_NE(path[1], path[2]);
    EXPECT_EQ(edge.PathStyle, CDrawEdge::kLoopback);
    CDrawPEConn origin;
    origin.SetLoopbackPath(0, 0);
    EXPECT_NE(origin.GetPathPoints()[1], (IntPoint{0, 0})) << "a node at the origin still gets a loop";
}

TEST_F(DrawingTest, CopiesOfListsKeepUniqueIDs)
{
    CDrawNodeList nodes;
    nodes.Add(std::make_unique<CDrawPE>());
    nodes.Add(std::make_unique<CDrawGroup>());
    CDrawNodeList copy(nodes);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.ElementAt(1)->UniqueID, nodes.ElementAt(1)->UniqueID);
    EXPECT_EQ(copy.ElementAt(1)->DrawType, CDrawPrimitive::kGroupNode);
    EXPECT_NE(copy.ElementAt(0), nodes.ElementAt(0));
    int pos = 0;
    EXPECT_EQ(copy.GetFirstOfType(pos, CDrawPrimitive::kGroupNode), copy.ElementAt(1));
    EXPECT_EQ(copy.GetNextOfType(pos, CDrawPrimitive::kGroupNode), nullptr);
    copy = copy;
    EXPECT_EQ(copy.GetCount(), 2);
}

TEST_F(DrawingTest, LabelTextLines)
{
    CPEList pes;
    AddPE(pes, CPEPrimitive::kSwitch, 0, 8);
    CPEPrimitive& pe = AddPE(pes, CPEPrimitive::kSwitch, 5, 8);
    pe.CommonName = "Tsi578";
    pe.DeviceID = 0x0376;
    pe.VendorID = 0x0038;
    pe.VDID_NumShortIDs = 2;
    pe.VDID_ShortIDs = {0x21, 0x22};
    LabelOptions all{true, true, true, true, true, true, true, true, true, true};
    EXPECT_EQ(CDrawNode::BuildLabelText(pe, all),
              "NodeID:2\nTsi578\nDeviceID:0376h\nVendorID:0038h\nDestID:05h\nVDIDs:, 21h, 22h");
    pe.UseLongIDs = true;
    pe.LongDestID = 0x1005;
    EXPECT_EQ(CDrawNode::BuildLabelText(pe, LabelOptions{}), "Tsi578\nDestID:1005h") << "the screen defaults";
}

namespace
{
// A recording canvas whose measurements keep from paint to paint, counting what it measures.
class KeepingCanvas : public CRecordingMapCanvas
{
public:
    CanvasSize MeasureText(const std::string& text, const CanvasFont& font) override
    {
        ++Measured;
        return CRecordingMapCanvas::MeasureText(text, font);
    }
    uint64_t MeasureContext() const override { return Context; }
    int Measured = 0;
    uint64_t Context = 1;
};
} // namespace

// A label is measured when its text or the canvas's resolution changes, and laid out from that size on
// every paint; a canvas that keeps nothing measures every time.
TEST(DrawLabel, IsMeasuredWhenItsTextChangesNotOnEveryPaint)
{
    CDrawLabel label;
    label.SetAnchor(100, 50);
    label.Text = "Switch";
    KeepingCanvas canvas;
    label.Draw(canvas);
    label.Draw(canvas);
    EXPECT_EQ(canvas.Measured, 1);
    const CanvasRect first = label.Measured;
    label.Text = "Switch 1\nDestID:01h";
    label.Draw(canvas);
    EXPECT_EQ(canvas.Measured, 2);
    EXPECT_GT(label.Measured.width, first.width);
    EXPECT_GT(label.Measured.height, first.height);
    canvas.Context = 2; // another resolution: the printer's
    label.Draw(canvas);
    EXPECT_EQ(canvas.Measured, 3);
    CDrawLabel copy = label;
    EXPECT_EQ(copy, label);
    canvas.Context = 0;
    label.Draw(canvas);
    label.Draw(canvas);
    EXPECT_EQ(canvas.Measured, 5);
}
