#include "DrawGroupConn.h"
#include "DrawOffViewConn.h"
#include "DrawPEConn.h"
#include "MapDefaults.h"
#include "MapTestSupport.h"
#include "MapWindow.h"
#include "RecordingMapCanvas.h"
#include "UniqueIDGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
class RecordingWindow : public CMapWindow
{
public:
    void Invalidate(const CanvasRect& area) override { areas.push_back(area); }
    std::vector<CanvasRect> areas;
};
} // namespace

// host 0 -- switch 1 -- endpoint 2, switch 1 -- Null PE 3, endpoint 2 -- switch 4 (two links).
class ViewsTest : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        AddPE(model.ActivePEs, CPEPrimitive::kProcessor, 0, 1);
        AddPE(model.ActivePEs, CPEPrimitive::kSwitch, 0xFF, 8);
        AddPE(model.ActivePEs, CPEPrimitive::kProcessor, 2, 4);
        AddPE(model.ActivePEs, CPEPrimitive::kNull, 0xFF, 1);
        AddPE(model.ActivePEs, CPEPrimitive::kSwitch, 0xFF, 8);
        model.ActivePEs.GetAt(0)->IsProbeHost = true;
        Connect(model.ActiveConnections, 0, 0, 1, 3);
        Connect(model.ActiveConnections, 1, 4, 2, 0);
        Connect(model.ActiveConnections, 1, 5, 3, 0).PE2Type = CPEPrimitive::kNull;
        Connect(model.ActiveConnections, 2, 1, 4, 0);
        model.ActivePEs.GetAt(1)->GetOrCreateRoutingTable(0)->SetRoute(2, 4, CRouteEntry::kPortRoute, 0,
                                                                       false);
        model.ActivePEs.GetAt(1)->GetOrCreateRoutingTable(0)->SetRoute(0, 3, CRouteEntry::kPortRoute, 0,
                                                                       false);
        DrawActiveMap(model);
    }
    CDrawNode* Node(int pe) { return model.CurrentNodes().FindByPrimitive(pe); }
    CDrawPEConn* Edge(int c) { return dynamic_cast<CDrawPEConn*>(model.CurrentEdges().FindByConnection(c)); }

    CNetworkModel model;
};

TEST_F(ViewsTest, ClearingEdgesLeavesNodeEntriesAndTakesGroupConnections)
{
    auto groupEdge = std::make_unique<CDrawGroupConn>();
    CDrawEdge* group = model.CurrentEdges().Append(std::move(groupEdge));
    model.SelectDrawObject(nullptr, 0, 0, Node(0));
    model.SelectDrawObject(nullptr, 0, 0, Edge(0));
    model.SelectDrawObject(nullptr, 0, 0, Node(1));
    model.SelectDrawObject(nullptr, 0, 0, group);
    EXPECT_EQ(model.CountSelected(CDrawPrimitive::kEdgeTypes), 2);
    EXPECT_EQ(model.GetSelectedAt(0, 0, false), group) << "most recent first";
    EXPECT_EQ(model.GetLastSelected(true), group);

    model.DeselectAllEdges(nullptr, 0, 0);
    EXPECT_EQ(model.CountSelected(CDrawPrimitive::kEdgeTypes), 0);
    EXPECT_FALSE(group->Selected);
    EXPECT_EQ(model.CountSelected(CDrawPrimitive::kPENode), 2);
    EXPECT_EQ(model.RecentFirst.GetCount(), 2);
    int pos = 0;
    EXPECT_EQ(model.GetFirstSelected(CDrawPrimitive::kPENode, false, pos), Node(1));
    EXPECT_EQ(model.GetNextSelected(CDrawPrimitive::kPENode, false, pos), Node(0));
    EXPECT_EQ(model.GetNextSelected(CDrawPrimitive::kPENode, false, pos), nullptr);
    EXPECT_EQ(model.GetSelectedAt(0, 2, false), nullptr) << "beyond the entries";
    model.DeselectAllNodes(nullptr, 0, 0);
    EXPECT_EQ(model.SelectionOrder.GetCount(), 0);
    EXPECT_FALSE(Node(0)->Selected);
}

TEST_F(ViewsTest, EdgeLabelsShowPortsWidthAndSpeed)
{
    struct Case
    {
        uint8_t width1, width2;
        uint32_t speed1, speed2;
        const char* middle;
    };
    const Case cases[] = {{4, 1, 2500, 0, "4x2.5"},       {0xFF, 2, 0, 3125, "2x3.125"},
                          {1, 1, 5000, 5000, "1x5"},      {4, 4, 1250, 0, "4x1.25"},
                          {1, 1, 1005, 0, "1x1.005"},     {1, 1, 10050, 0, "1x10.05"},
                          {0xFF, 0xFF, 3125, 0, "3.125"}, {4, 4, 0, 0, "4x"},
                          {0xFF, 0xFF, 0, 0, ""}};
    for (const Case& c : cases)
    {
        model.ActivePEs.GetAt(1)->Ports[4] =
            PortInfo{0xFF, c.width1, 0xFF, 0xFF, false, PortInfo::kSerial, c.speed1};
        model.ActivePEs.GetAt(2)->Ports[0] =
            PortInfo{0xFF, c.width2, 0xFF, 0xFF, false, PortInfo::kSerial, c.speed2};
        model.UpdateLabels();
        EXPECT_EQ(Edge(1)->MiddleLabel.Text, c.middle);
        EXPECT_EQ(Edge(1)->MiddleLabel.Visible, *c.middle != '\0');
    }
    EXPECT_EQ(Edge(1)->StartLabel.Text, "4");
    EXPECT_EQ(Edge(1)->EndLabel.Text, "0");
    LabelOptions& view = MapDefaults::Get().View;
    const LabelOptions saved = view;
    view.PortNumbers = view.PortWidths = view.PortSpeeds = false;
    model.UpdateLabels();
    view = saved;
    EXPECT_EQ(Edge(1)->StartLabel.Text, "");
    EXPECT_FALSE(Edge(1)->MiddleLabel.Visible);
}

TEST_F(ViewsTest, EdgeStyleShowsLinkStateAndRoutes)
{
    struct Case
    {
        const char* status;
        bool forward, back, selected;
        uint32_t colour;
        double width;
        int32_t dash;
    };
    const Case cases[] = {
        {"Up", false, false, false, 0xFF50B450, 1.0, CDrawEdge::kSolid},
        {"Up", false, false, true, 0xFF50B450, 3.0, CDrawEdge::kSolid},
        {"Intermittent", false, false, false, 0xFFDC4628, 2.0, CDrawEdge::kDashed},
        {"Port not trained.", false, false, false, 0xFFDC4628, 1.0, CDrawEdge::kSolid},
        {"Up", true, true, false, 0xFF0000FF, 3.0, CDrawEdge::kSolid},
        {"Up", true, false, false, 0xFFFFA500, 3.0, CDrawEdge::kSolid},
        {"Down", false, true, false, 0xFFFFFF00, 3.0, CDrawEdge::kSolid},
    };
    for (const Case& c : cases)
    {
        model.ActiveConnections.GetAt(0)->SetStatus(c.status);
        CDrawPEConn& edge = *Edge(0);
        edge.ForwardRoute = c.forward;
        edge.ReturnRoute = c.back;
        edge.Selected = c.selected;
        model.UpdateEdgeStyle(edge);
        EXPECT_EQ(edge.Colour, c.colour) << c.status << c.forward << c.back;
        EXPECT_EQ(edge.PenWidth, c.width) << c.status;
        EXPECT_EQ(edge.DashStyle, c.dash) << c.status;
    }
    MapDefaults::Get().View.VisualRoutes = false;
    model.UpdateEdgeStyle(*Edge(0));
    MapDefaults::Get().View.VisualRoutes = true;
    EXPECT_EQ(Edge(0)->Colour, 0xFFDC4628u) << "routes not shown: the link state";
}

TEST_F(ViewsTest, VisualRoutesFollowTheTablesBothWays)
{
    model.MarkVisualRoute(0, 0, 2, 2, false);
    EXPECT_TRUE(Edge(0)->ForwardRoute);
    EXPECT_TRUE(Edge(1)->ForwardRoute);
    EXPECT_FALSE(Edge(3)->ForwardRoute);
    EXPECT_EQ(Edge(0)->Colour, 0xFFFFA500u);
    model.MarkVisualRoute(0, 0, 2, 2, true); // endpoint 2 is not a switch: the walk out of it uses port 0
    EXPECT_TRUE(Edge(1)->ReturnRoute);
    EXPECT_TRUE(Edge(0)->ReturnRoute);
    EXPECT_EQ(Edge(1)->Colour, 0xFF0000FFu);
    RecordingWindow window;
    model.ClearVisualRoutesAndRedraw(&window, 0, 0);
    EXPECT_FALSE(Edge(0)->ForwardRoute || Edge(0)->ReturnRoute);
    EXPECT_EQ(Edge(0)->Colour, 0xFF50B450u);
    EXPECT_FALSE(window.areas.empty());
}

TEST_F(ViewsTest, HidingNullsSparesGroupedOnes)
{
    model.HideNullPEs(nullptr, 0, 0, true);
    EXPECT_FALSE(Node(3)->Visible);
    EXPECT_FALSE(Edge(2)->Visible);
    EXPECT_TRUE(Edge(0)->Visible);
    model.HideNullPEs(nullptr, 0, 0, false);
    EXPECT_TRUE(Node(3)->Visible);
    EXPECT_TRUE(Edge(2)->Visible);
    Node(3)->BelongsToGroup = 77;
    Node(3)->Visible = false;
    model.HideNullPEs(nullptr, 0, 0, false);
    EXPECT_FALSE(Node(3)->Visible) << "a grouped Null PE is the group's business";
}

TEST_F(ViewsTest, UniqueIDsGrowWithinOneSecondAndAboveWhatWasRead)
{
    const int32_t a = CUniqueIDGenerator::Next();
    const int32_t b = CUniqueIDGenerator::Next();
    EXPECT_EQ(b, a + 1);
    CUniqueIDGenerator::RaiseAbove(a + 1000);
    EXPECT_EQ(CUniqueIDGenerator::Next(), a + 1001);
    m_clock.Advance(uint64_t((int64_t(CUniqueIDGenerator::Last()) + 5000) * 1000 - m_clock.WallTimeMs()));
    EXPECT_EQ(CUniqueIDGenerator::Next(), int32_t(m_clock.WallTimeMs() / 1000))
        << "the clock again once it is ahead";
    // A map file may hold the highest ID there is; room is left for new ones. The generator cannot be
    // lowered again, so this runs in a child process.
    EXPECT_EXIT(
        {
            CUniqueIDGenerator::RaiseAbove(INT32_MAX);
            const int32_t c = CUniqueIDGenerator::Next();
            std::exit(c > 0 && CUniqueIDGenerator::Next() == c + 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ViewsTest, SelectViewFallsBackAndReappliesHighlights)
{
    auto item = std::make_unique<CWatchItem>();
    item->PEID = 2;
    item->Enabled = item->Highlighted = true;
    model.WatchList.Add(std::move(item));
    auto empty = std::make_unique<CMapView>();
    empty->ViewID = 5;
    model.Views.Add(std::move(empty));
    model.SelectView(5);
    EXPECT_EQ(model.CurrentViewID, CMapView::kExpandedView) << "a view without nodes for this map";
    EXPECT_TRUE(Node(2)->IsMarkerShown(CDrawNode::kHighlight));
    model.ResetTrigger(2);
    EXPECT_FALSE(Node(2)->IsMarkerShown(CDrawNode::kHighlight));
    EXPECT_FALSE(model.WatchList.GetAt(0)->Highlighted);
    model.ShowTemplateMap(true);
    EXPECT_EQ(&model.CurrentPEs(), &model.TemplatePEs);
    EXPECT_EQ(model.CurrentNodes().GetCount(), 0);
}

TEST_F(ViewsTest, DroppingNodesMovesTheirEdges)
{
    CDrawEdge& loop = *model.CurrentEdges().Append(std::make_unique<CDrawPEConn>());
    loop.StartNodeUniqueID = loop.EndNodeUniqueID = Node(0)->UniqueID;
    loop.SetLoopbackPath(Node(0)->X, Node(0)->Y);
    Edge(1)->SetPathPoints({{200, 100}, {250, 150}, {300, 100}});
    model.SelectDrawObject(nullptr, 0, 0, Node(0));
    model.SelectDrawObject(nullptr, 0, 0, Node(1));
    CDrawNode::DragDX = 33;
    CDrawNode::DragDY = 47;
    RecordingWindow window;
    model.DropSelectedNodes(&window, 0, 0);
    CDrawNode::DragDX = CDrawNode::DragDY = 0;
    EXPECT_EQ(Node(0)->X, 130);
    EXPECT_EQ(Node(0)->Y, 140);
    EXPECT_EQ(Edge(0)->GetPathPoints(), (std::vector<IntPoint>{{130, 140}, {230, 140}})) << "both ends moved";
    EXPECT_EQ(Edge(1)->GetPathPoints().front(), (IntPoint{230, 140}));
    EXPECT_EQ(Edge(1)->GetPathPoints().back(), (IntPoint{300, 100})) << "the unmoved end stays";
    EXPECT_EQ(loop.GetPathPoints().front(), (IntPoint{130, 140}));
    EXPECT_FALSE(window.areas.empty());
}

TEST_F(ViewsTest, GroupingBuildsTheGroupedView)
{
    const int32_t switchNode = Node(1)->UniqueID;
    CDrawNode* group = model.CreateGroup(CMapView::kExpandedView, {switchNode, Node(0)->UniqueID}, "Core");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(model.CurrentViewID, CMapView::kGroupedView);
    ASSERT_NE(model.FindView(CMapView::kGroupedView), nullptr);
    EXPECT_EQ(model.FindView(CMapView::kGroupedView)->ViewName, "Grouped View");
    EXPECT_TRUE(Node(1)->Visible == false && Node(1)->BelongsToGroup == group->UniqueID);
    EXPECT_EQ(Node(3)->BelongsToGroup, group->UniqueID) << "the Null PE on the switch's port joins";
    EXPECT_TRUE(Node(2)->Visible);
    EXPECT_FALSE(Edge(0)->Visible) << "inside the group";
    EXPECT_FALSE(Edge(1)->Visible) << "replaced by a group connection";
    EXPECT_EQ(group->Label.Text, "Core");
    EXPECT_TRUE(group->IsMarkerShown(CDrawNode::kHost)) << "the host is in the group";
    int pos = 0;
    CDrawEdge* link = model.CurrentEdges().GetFirstOfType(pos, CDrawPrimitive::kGroupConnEdge);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->AssociatedPrimitive, 1);
    EXPECT_EQ(link->StartNodeUniqueID, group->UniqueID);
    EXPECT_EQ(link->EndNodeUniqueID, Node(2)->UniqueID);
    EXPECT_EQ(link->GetPathPoints().front(), (IntPoint{group->X, group->Y}));
    const CMapView& expanded = *model.FindView(CMapView::kExpandedView);
    EXPECT_TRUE(expanded.Active.Nodes.FindByPrimitive(1)->Visible) << "the expanded view is untouched";

    // The far end of a link drawn nowhere in this view: an off-view handle stands for it.
    const int at = model.CurrentNodes().IndexOf(Node(4));
    model.CurrentNodes().RemoveAt(at);
    ASSERT_NE(model.CreateGroup(CMapView::kGroupedView, {Node(2)->UniqueID}), nullptr);
    pos = 0;
    CDrawEdge* offView = model.CurrentEdges().GetFirstOfType(pos, CDrawPrimitive::kOffViewConnEdge);
    ASSERT_NE(offView, nullptr);
    EXPECT_EQ(offView->AssociatedPrimitive, 3);
    const CDrawNode* handle = model.CurrentNodes().FindByUniqueID(offView->EndNodeUniqueID);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->DrawType, CDrawPrimitive::kOffViewHandle);
    EXPECT_EQ(handle->X, expanded.Active.Nodes.FindByPrimitive(4)->X);
}

TEST_F(ViewsTest, ShowingNullsAgainKeepsWhatGroupingHid)
{
    model.CreateGroup(CMapView::kExpandedView, {Node(1)->UniqueID, Node(0)->UniqueID});
    model.HideNullPEs(nullptr, 0, 0, true);
    model.HideNullPEs(nullptr, 0, 0, false);
    for (int c : {0, 1, 2})
    {
        EXPECT_FALSE(Edge(c)->Visible) << "connection " << c << " is drawn by the group";
    }
    EXPECT_TRUE(Edge(3)->Visible);
}

TEST_F(ViewsTest, GroupingTheFarEndOfAGroupLinkJoinsTheTwoGroups)
{
    CDrawNode* core = model.CreateGroup(CMapView::kExpandedView, {Node(1)->UniqueID, Node(0)->UniqueID});
    ASSERT_NE(core, nullptr);
    CDrawNode* edge = model.CreateGroup(CMapView::kGroupedView, {Node(2)->UniqueID});
    ASSERT_NE(edge, nullptr);
    int visibleToEndpoint = 0;
    const CDrawEdge* between = nullptr;
    for (const auto& e : model.CurrentEdges())
    {
        visibleToEndpoint += e->Visible && (e->StartNodeUniqueID == Node(2)->UniqueID ||
                                            e->EndNodeUniqueID == Node(2)->UniqueID);
        if (e->Visible && e->DrawType == CDrawPrimitive::kGroupConnEdge && e->AssociatedPrimitive == 1)
        {
            between = e.get();
        }
    }
    EXPECT_EQ(visibleToEndpoint, 0) << "nothing is drawn to a hidden node";
    ASSERT_NE(between, nullptr);
    EXPECT_EQ(model.CurrentEdges().CountBetween(core->UniqueID, edge->UniqueID), 1);
    const IntPoint far = between->StartNodeUniqueID == edge->UniqueID ? between->GetPathPoints().front()
                                                                      : between->GetPathPoints().back();
    EXPECT_EQ(far, (IntPoint{edge->X, edge->Y}));
}

TEST_F(ViewsTest, DrawViewDrawsEdgesUnderNodesAndDragImages)
{
    WriteBitmap("ep-reg-unkwn-lrg-nosel.bmp", 20, 20);
    for (const auto& pe : model.ActivePEs)
    {
        pe->SetBitmapPaths(BitmapFolder(), false);
    }
    model.FindView(-1)->Active.Nodes.RemoveAll();
    model.FindView(-1)->Active.Edges.RemoveAll();
    DrawActiveMap(model);
    model.SelectDrawObject(nullptr, 0, 0, Node(0));
    CDrawNode::DragDX = 50;
    CRecordingMapCanvas canvas;
    model.DrawView(canvas, true, false);
    CDrawNode::DragDX = 0;
    ASSERT_FALSE(canvas.Files().empty());
    EXPECT_EQ(canvas.Files()[0].box, (CanvasRect{140, 90, 20, 20})) << "the dragged copy, 50 to the right";
    EXPECT_EQ(Node(0)->DragRect, canvas.Files()[0].box);
    EXPECT_EQ(model.HitTestNode(200, 100), Node(1)) << "no bitmap: hit at its centre";
    EXPECT_EQ(model.HitTestNode(201, 100), nullptr);
    int index = 0;
    EXPECT_EQ(model.HitTestEdge(150, 103, index), Edge(0));
    EXPECT_EQ(index, -1);
}
