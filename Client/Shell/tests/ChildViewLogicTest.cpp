/*
 * Drives the map view with simulated clicks, drags, menu requests and rendering, then checks the
 * model, a recording host and recording canvases. The expected numbers rest on the fixture's map:
 * nodes 0 to 3 at (100, 100), (300, 100), (100, 300) and (300, 300) on a 640 x 480 page, with edge
 * 0 joining nodes 0 and 1 and edge 1 joining nodes 0 and 2. Points in the tests are map
 * coordinates; Window turns them into the window coordinates the view expects.
 */
#include "ViewTestSupport.h"

#include "DrawEdge.h"
#include "DrawNode.h"

#include <algorithm>

TEST_F(ViewTest, WindowPointsMapToThePageTenPixelsInAndScrolled)
{
    struct Case
    {
        IntPoint scroll, window, map;
    };
    // ToMap takes off the margin of 10 and adds the scroll position: (15, 20) scrolled by (100,
    // 40) gives 15 - 10 + 100 = 105 and 20 - 10 + 40 = 50. ToWindow must undo this exactly.
    const Case cases[] = {
        {{0, 0}, {10, 10}, {0, 0}},
        {{0, 0}, {0, 0}, {-10, -10}},
        {{100, 40}, {15, 20}, {105, 50}},
        {{-5, -5}, {10, 10}, {0, 0}}, // a scroll position is never negative
    };
    for (const Case& c : cases)
    {
        m_view.SetScroll(c.scroll.x, c.scroll.y);
        EXPECT_EQ(m_view.ToMap(c.window), c.map);
        EXPECT_EQ(m_view.ToWindow(c.map), c.window);
    }
    Model().SetMapSize(false, 800, 600);
    // The canvas is 30 larger than the map on each axis, while the host's size text shows the bare
    // map size.
    EXPECT_EQ(m_view.UpdateMapSize(), (CanvasSize{830, 630}));
    EXPECT_EQ(m_host.MapSizeText, "800 x 600");
}

TEST_F(ViewTest, PointerPaneShowsMapPointsOnThePageOnly)
{
    struct Case
    {
        IntPoint map;
        const char* text;
    };
    // The far edges belong to the page, so 640 and 480 are still valid, but -1, 481 and 641 are
    // not. The rows share one view and run in order; the last one shows that the pane follows the
    // pointer again after points outside the page.
    const Case cases[] = {
        {{0, 0}, "0,0"},       {{640, 480}, "640,480"}, {{-1, 5}, "640,480"},
        {{5, 481}, "640,480"}, {{641, 0}, "640,480"},   {{123, 45}, "123,45"},
    };
    for (const Case& c : cases)
    {
        m_view.MouseMove(Window(c.map.x, c.map.y));
        EXPECT_EQ(m_host.PointerText, c.text) << c.map.x << "," << c.map.y;
    }
}

TEST_F(ViewTest, DraggingMovesTheSelectionByWholeGridSteps)
{
    struct Case
    {
        const char* what;
        IntPoint press;
        std::vector<IntPoint> moves;
        IntPoint moved; // how far the switch moves
    };
    // The distance from the press is cut toward zero to a multiple of 10: 25 gives 20, and -25 and
    // -21 both give -20. Only this distance matters, so going from 109 to 111 moves nothing
    // although it crosses 110. Steps do not add up over several moves, which the return to the
    // anchor checks.
    const Case cases[] = {
        {"25 right, 14 down", {100, 100}, {{125, 114}}, {20, 10}},
        {"under a step moves nothing", {100, 100}, {{109, 91}}, {0, 0}},
        {"two units across a grid line", {109, 109}, {{111, 111}}, {0, 0}},
        {"back to the anchor", {105, 95}, {{160, 200}, {105, 95}}, {0, 0}},
        {"left and up", {100, 100}, {{75, 79}}, {-20, -20}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // GoogleTest runs SetUp once per test, not per row; calling it again keeps one row's move
        // out of the next.
        SetUp();
        // Cleared after the set-up so that the index and the flag checked below come from this
        // drag alone.
        m_host.History.Clear();
        Model().Modified = false;
        const IntPoint before{Node(0).X, Node(0).Y};
        Drag(c.press, c.moves);
        EXPECT_EQ(Node(0).X - before.x, c.moved.x);
        EXPECT_EQ(Node(0).Y - before.y, c.moved.y);
        // Every drop that moved the pointer is an edit: a snapshot and the modified flag.
        EXPECT_EQ(m_host.History.GetIndex(), 1);
        EXPECT_TRUE(Model().Modified);
        // The edge's path starts at node 0 and must follow it.
        EXPECT_EQ(Edge(0).GetPathPoints().front(), (IntPoint{Node(0).X, Node(0).Y}));
    }
}

TEST_F(ViewTest, AClickOnAMemberOfASelectionDragsTheWholeSelection)
{
    Click(100, 100);
    // The third argument is Shift, which adds to the selection instead of replacing it.
    Click(300, 100, true);
    ASSERT_EQ(SelectedPEs(), (std::vector<int32_t>{0, 1}));
    // The press lands on node 1, which is already selected, so the selection must survive it and
    // both nodes move by (30, 40).
    Drag({300, 100}, {{330, 140}});
    EXPECT_EQ(SelectedPEs(), (std::vector<int32_t>{0, 1})); // kept, and no second entry
    EXPECT_EQ((IntPoint{Node(0).X, Node(0).Y}), (IntPoint{130, 140}));
    EXPECT_EQ((IntPoint{Node(1).X, Node(1).Y}), (IntPoint{330, 140}));
    EXPECT_EQ((IntPoint{Node(2).X, Node(2).Y}), (IntPoint{100, 300}));
    // The edge between the two moved with both ends; the one to an endpoint left behind follows one end.
    EXPECT_EQ(Edge(0).GetPathPoints().back(), (IntPoint{330, 140}));
    EXPECT_EQ(Edge(1).GetPathPoints().back(), (IntPoint{100, 300}));
    // A click without Shift on a node outside the selection starts a new one.
    Click(100, 300);
    EXPECT_EQ(SelectedPEs(), (std::vector<int32_t>{2}));
    EXPECT_EQ(m_host.BrowserPE, 2);
}

TEST_F(ViewTest, RubberBandSelectsTheSameNodesDrawnEitherWay)
{
    struct Case
    {
        IntPoint a, b;
        std::vector<int32_t> selected;
    };
    // Touching is enough to select. A band starting at x 125 grows to 120 and meets the switch's
    // side; one starting at 126 grows only to 121 and misses.
    const Case cases[] = {
        {{50, 50}, {160, 130}, {0}},  {{50, 50}, {350, 130}, {0, 1}},
        {{130, 170}, {250, 280}, {}}, // the gap between the nodes
        {{125, 50}, {150, 80}, {0}},  // grown by 5, the band reaches the switch's right side at 120
        {{126, 50}, {150, 80}, {}},
    };
    for (const Case& c : cases)
    {
        for (bool reversed : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << (reversed ? " reversed" : ""));
            Click(500, 450); // empty page: deselects all
            // Either corner can be the press, so both must lie on empty page; a press on a node
            // would drag that node instead.
            Drag(reversed ? c.b : c.a, {reversed ? c.a : c.b});
            std::vector<int32_t> selected = SelectedPEs();
            // Only membership is compared here, not the order of selection.
            std::sort(selected.begin(), selected.end());
            EXPECT_EQ(selected, c.selected);
            EXPECT_FALSE(m_view.IsRubberBandActive());
        }
    }
}

TEST_F(ViewTest, SelectAllTakesEveryVisibleNodeOnce)
{
    Click(300, 100);
    Node(2).Visible = false;
    m_view.SelectAll();
    // Node 1 keeps the first place it got from the click and is not added twice; the others follow
    // in map order without the hidden node 2.
    EXPECT_EQ(SelectedPEs(), (std::vector<int32_t>{1, 0, 3}));
}

TEST_F(ViewTest, EdgesAreReshapedByTheirPathStyle)
{
    // Straight: the drop point becomes a bend.
    Drag({200, 100}, {{200, 150}});
    // The first bend also changes the style, so the next drag on this edge follows the curve's
    // rule.
    EXPECT_EQ(Edge(0).PathStyle, CDrawEdge::kCurve);
    EXPECT_EQ(Edge(0).GetPathPoints(), (std::vector<IntPoint>{{100, 100}, {200, 150}, {300, 100}}));
    EXPECT_EQ(m_host.History.GetIndex(), 1);
    // Curve: the bend that was hit moves to the drop point.
    Drag({202, 148}, {{220, 170}});
    // The press is 2 units off the bend at (200, 150), so a hit need not be exact. The bend lands
    // on the drop point itself; shifting it by the drag distance would give (218, 172).
    EXPECT_EQ(Edge(0).GetPathPoints(), (std::vector<IntPoint>{{100, 100}, {220, 170}, {300, 100}}));
    // Loopback: with Shift the whole loop turns and stretches about its node.
    CDrawEdge& loop = Edge(2);
    loop.SetLoopbackPath(300, 300);
    // Makes edge 2 a closed loop that starts and ends at node 0, with two inner points to grab.
    loop.SetPathPoints({{100, 100}, {150, 250}, {250, 150}, {100, 100}});
    loop.PathStyle = CDrawEdge::kLoopback;
    Drag({150, 250}, {{200, 400}}, true);
    const std::vector<IntPoint> path = loop.GetPathPoints();
    EXPECT_EQ(path.front(), (IntPoint{100, 100}));
    // Seen from the node at (100, 100), the grabbed point goes from (50, 150) to (100, 300), twice
    // as far in the same direction. The other inner point must change too, though it was not
    // touched.
    EXPECT_EQ(path[1], (IntPoint{200, 400}));
    EXPECT_NE(path[2], (IntPoint{250, 150}));
    // A press without a move reshapes nothing and saves nothing.
    const int index = m_host.History.GetIndex();
    // This presses right on the curve's bend, so the unchanged index comes from the missing move,
    // not from a missed hit.
    Click(220, 170);
    EXPECT_EQ(m_host.History.GetIndex(), index);
}

TEST_F(ViewTest, ContextMenuFollowsWhatLiesUnderTheClick)
{
    CPEPrimitive& sw = *Model().ActivePEs.GetAt(0);
    CPEPrimitive& ep = *Model().ActivePEs.GetAt(1);
    CPEPrimitive& null = *Model().ActivePEs.GetAt(3);
    null.TypeFlags = CPEPrimitive::kNull;
    struct Case
    {
        const char* what;
        uint16_t vendor, device;
        IntPoint at;
        int32_t menu;
        std::vector<int32_t> items;
        int32_t pe, connection;
    };
    // Vendor and device apply to node 0 only. The "other vendor" row repeats the first row's
    // device ID to show that it does not select items by itself. A null PE answers like empty
    // page, with menu 164 and no PE. A link reports its nearer end: x 140 is 40 from node 0 and
    // 160 from node 1, and x 260 is the reverse.
    const Case cases[] = {
        {"Gen2 switch", 0x0038, 0x0374, {100, 100}, 154, {33041, 33043, 33045, 33044, 33046}, 0, -1},
        {"Gen1 switch", 0x0038, 0x035C, {100, 100}, 154, {33041, 33043}, 0, -1},
        {"Tsi721", 0x0038, 0x80AB, {100, 100}, 154, {33131, 33132, 33133, 33134, 33135, 33136}, 0, -1},
        {"CPS-1432", 0x0038, 0x0320, {100, 100}, 154, {33041}, 0, -1},
        {"Tsi578", 0x000D, 0x0578, {100, 100}, 154, {33042}, 0, -1},
        {"other vendor", 0x0039, 0x0374, {100, 100}, 154, {}, 0, -1},
        {"endpoint", 0x0038, 0x0374, {300, 100}, 154, {}, 1, -1},
        {"null PE", 0x0038, 0x0374, {300, 300}, 164, {}, -1, -1},
        {"link near the switch", 0x0038, 0x0374, {140, 100}, 195, {}, 0, 0},
        {"link near the endpoint", 0x0038, 0x0374, {260, 100}, 195, {}, 1, 0},
        {"background", 0x0038, 0x0374, {500, 450}, 164, {}, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sw.VendorID = c.vendor;
        sw.DeviceID = c.device;
        // Node 1 gets a device of its own, so the endpoint row does not depend on the IDs given in
        // the table.
        ep.VendorID = 0x0038;
        ep.DeviceID = 0x0001;
        const ContextMenuChoice choice = m_view.ContextMenu(Window(c.at.x, c.at.y));
        EXPECT_EQ(choice.Menu, c.menu);
        std::vector<int32_t> items;
        for (const MenuItem& item : choice.DeviceItems)
        {
            items.push_back(item.id);
        }
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(m_view.Context().PE, c.pe);
        EXPECT_EQ(m_view.Context().Connection, c.connection);
        // The context keeps the click as a map point, not as the window point passed in.
        EXPECT_EQ(m_view.Context().Point, c.at);
    }
    EXPECT_STREQ(DeviceMenuItems(0x0038, 0x0374)[2].text, "Port/Lane Mapping and Control...");
    EXPECT_STREQ(DeviceMenuItems(0x0038, 0x80AB)[5].text, "Port Status...");
}

TEST_F(ViewTest, AGroupOpensItsMenuAndADoubleClickOpensIt)
{
    Click(300, 100);
    Click(100, 300, true);
    ASSERT_TRUE(m_view.CanGroup());
    m_view.Group();
    EXPECT_EQ(Model().CurrentViewID, CMapView::kGroupedView);
    EXPECT_EQ(m_host.History.GetIndex(), 1);
    // The group's position is not known beforehand, so the node is found by its draw type and its
    // own coordinates are clicked.
    const CDrawNode* group = nullptr;
    for (const auto& node : Model().CurrentNodes())
    {
        group = node->DrawType == CDrawPrimitive::kGroupNode ? node.get() : group;
    }
    ASSERT_NE(group, nullptr);
    const IntPoint at{group->X, group->Y};
    // This call must come before the rename: it makes the group the context that the two group
    // name calls work on.
    EXPECT_EQ(m_view.ContextMenu(Window(at.x, at.y)).Menu, ContextMenuChoice::kGroupMenu);
    EXPECT_TRUE(m_view.RenameContextGroup("Edge"));
    EXPECT_EQ(m_view.ContextGroupName(), "Edge");
    EXPECT_EQ(m_view.TitleText(), "Grouped View");
    // No second group over grouped PEs; a double click opens the group.
    EXPECT_FALSE(m_view.CanNext());
    m_view.DoubleClick(Window(at.x, at.y));
    EXPECT_EQ(Model().CurrentViewID, CMapView::kExpandedView);
    EXPECT_TRUE(m_view.CanNext());
    EXPECT_FALSE(m_view.CanGroup());
    m_view.Next();
    EXPECT_EQ(Model().CurrentViewID, CMapView::kGroupedView);
    EXPECT_FALSE(m_host.History.CanUndo()); // moving between views clears the history
    m_view.Previous();
    EXPECT_EQ(Model().CurrentViewID, CMapView::kExpandedView);
}

TEST_F(ViewTest, DoubleClicksAskForPEInformationAndTheNearEndsLinkStatus)
{
    m_view.DoubleClick(Window(300, 100));
    m_view.DoubleClick(Window(140, 100)); // link 0, nearer the switch
    // Set only now, so that the first two double clicks run on the unchanged map.
    Model().ActivePEs.GetAt(3)->TypeFlags = CPEPrimitive::kNull;
    m_view.DoubleClick(Window(250, 250)); // link 2, nearer the Null PE: nothing
    EXPECT_EQ(m_host.Commands, (std::vector<int32_t>{CChildViewLogic::kShowPEInfoCommand,
                                                     CChildViewLogic::kLinkStatusCommand}));
    // The third double click sends no command but still updates the context: (250, 250) is 50 from
    // node 3 on each axis and 150 from node 0, so the second end is the near one.
    EXPECT_EQ(m_view.Context().PE, 3);
    EXPECT_FALSE(m_view.Context().NearFirstEnd);
}

TEST_F(ViewTest, UndoRestoresTheMapButKeepsItsFileName)
{
    Model().SetFileName("before.twm");
    Drag({100, 100}, {{150, 150}});
    // Renamed after the drag, so the name differs from the one in use when the edit was made.
    Model().SetFileName("after.twm");
    ASSERT_TRUE(m_view.CanUndo());
    m_view.Undo();
    EXPECT_EQ((IntPoint{Node(0).X, Node(0).Y}), (IntPoint{100, 100}));
    EXPECT_EQ(Model().GetFileName(), "after.twm");
    // The drag had selected node 0; undoing it leaves no selection.
    EXPECT_TRUE(SelectedPEs().empty());
    ASSERT_TRUE(m_view.CanRedo());
    m_view.Redo();
    EXPECT_EQ((IntPoint{Node(0).X, Node(0).Y}), (IntPoint{150, 150}));
}

TEST_F(ViewTest, RenderDrawsPageBorderPicturesAndTitleBeforeTheMap)
{
    m_host.WaterMark = m_host.WordMark = true;
    RecordingViewCanvas canvas;
    m_view.Render(canvas, false, true, true);
    ASSERT_EQ(canvas.Translations, (std::vector<IntPoint>{{10, 10}}));
    const auto fills = canvas.Map.Base().OfKind(CRecordingCanvas::Kind::Fill);
    // The shadow (10, 10, 640, 480) shows as its two strips beside the page, then the page.
    ASSERT_GE(fills.size(), 3u);
    // The shadow reaches to (650, 490) and the page to (640, 480). What stays visible is 10 wide
    // on the right from y 10, and 10 high below from x 10 to 640.
    EXPECT_EQ(fills[0].rect, (CanvasRect{640, 10, 10, 480}));
    EXPECT_EQ(fills[0].color, 0xFFC8C8C8u);
    EXPECT_EQ(fills[1].rect, (CanvasRect{10, 480, 630, 10}));
    EXPECT_EQ(fills[1].color, 0xFFC8C8C8u);
    EXPECT_EQ(fills[2].rect, (CanvasRect{0, 0, 640, 480}));
    EXPECT_EQ(fills[2].color, 0xFFF0F0F0u);
    const auto lines = canvas.Map.Base().OfKind(CRecordingCanvas::Kind::Line);
    EXPECT_EQ(lines[0].color, 0xFF000000u);
    EXPECT_EQ(lines[0].penWidth, 1);
    // Watermark: a 100 x 100 square of the 200 x 100 picture in the middle of the page.
    ASSERT_EQ(canvas.Parts.size(), 2u);
    EXPECT_EQ(canvas.Parts[0].source, (CanvasRect{0, 0, 100, 100}));
    // Pictures use the page less 10 at the left and top, 630 x 470. The square takes the full
    // height of 470 and is centred across: (630 - 470) / 2 + 10 = 90.
    EXPECT_EQ(canvas.Parts[0].box, (CanvasRect{(630 - 470) / 2 + 10, 10, 470, 470}));
    EXPECT_EQ(canvas.Parts[1].box, (CanvasRect{10, 10, 200, 100}));
    EXPECT_EQ(canvas.Clips, (std::vector<CanvasRect>{{10, 10, 630, 470}}));
    EXPECT_EQ(canvas.Map.Files().size(), 4u); // the four nodes, after the edges' lines

    // The template map: red border two wide, and its title.
    Model().ShowTemplateMap(true);
    // A new canvas for each rendering, since a recording canvas would still hold the earlier
    // calls.
    RecordingViewCanvas templ;
    m_view.Render(templ, false, false, true);
    const auto border = templ.Map.Base().OfKind(CRecordingCanvas::Kind::Line);
    ASSERT_FALSE(border.empty());
    EXPECT_EQ(border[0].color, 0xFFFF0000u);
    EXPECT_EQ(border[0].penWidth, 2);
    EXPECT_EQ(templ.Map.Base().Texts(), (std::vector<std::string>{"Template"}));

    // The clipboard's picture has neither page nor margin.
    RecordingViewCanvas clip;
    m_view.Render(clip, false, true, false);
    EXPECT_TRUE(clip.Translations.empty());
    EXPECT_TRUE(clip.Map.Base().OfKind(CRecordingCanvas::Kind::Fill).empty());
}

TEST_F(ViewTest, ATinyPageGetsNoPicturesAndPrintsNothingScaled)
{
    m_host.WaterMark = m_host.WordMark = true;
    Model().SetMapSize(false, 0, -5);
    RecordingViewCanvas canvas;
    m_view.Render(canvas, false, true, true);
    EXPECT_TRUE(canvas.Parts.empty());
    // The height of -5 counts as 0, so both axes show just the added 30 and not 25 for the height.
    EXPECT_EQ(m_view.DisplaySize(), (CanvasSize{30, 30}));
}
