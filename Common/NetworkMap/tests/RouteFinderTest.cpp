/*
 * Checks how routes between PEs are found, printed, reversed, joined and built from a map
 * selection. Links builds a connection list from (PE, port, PE, port) rows, and Hops copies a
 * finished route out for comparison. A CRouteHop lists the far port, the near port, the far PE and
 * the near PE, in the direction of travel. The fixture adds a drawn model, and Build selects
 * objects in order before handing them to the route.
 */
#include "RouteFinder.h"
#include "DrawOffViewHandle.h"
#include "MapTestSupport.h"
#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace
{
std::vector<CRouteHop> Hops(const CRouteFinder& route)
{
    std::vector<CRouteHop> hops;
    int pos = 0;
    for (const CRouteHop* hop = route.GetFirstHop(pos); hop; hop = route.GetNext(pos))
    {
        hops.push_back(*hop);
    }
    return hops;
}

CConnectionList Links(std::initializer_list<std::array<int32_t, 4>> ends)
{
    CConnectionList conns;
    for (const auto& e : ends)
    {
        Connect(conns, e[0], e[1], e[2], e[3]);
    }
    return conns;
}
} // namespace

TEST(RouteFinder, ShortestPathThroughTwoSwitches)
{
    // host 0 p0 -- p3 switch 1 p4 -- p1 switch 2 p2 -- p0 endpoint 3, and a longer way round.
    const CConnectionList conns =
        Links({{0, 0, 1, 3}, {1, 5, 4, 0}, {4, 1, 2, 7}, {1, 4, 2, 1}, {2, 2, 3, 0}});
    CRouteFinder route;
    route.FindRoute(&conns, 0, 3);
    // Link {0, 0, 1, 3} becomes hop {3, 0, 1, 0}: in at port 3, out of port 0, to PE 1 from PE 0.
    // The way through PE 4 needs one more hop and loses.
    EXPECT_EQ(Hops(route), (std::vector<CRouteHop>{{3, 0, 1, 0}, {1, 4, 2, 1}, {0, 2, 3, 2}}));
    // Three links pass through two PEs in between, so the hop count is one less than GetNumHops;
    // an empty route therefore gives -1.
    EXPECT_EQ(route.GetHopCount(), 2);
    std::string text;
    // PE numbers are printed one higher than their indexes, while ports are printed unchanged.
    route.Format(text);
    EXPECT_EQ(text, "PE 1 Port 0 -> PE 2 Port 3\nPE 2 Port 4 -> PE 3 Port 1\nPE 3 Port 2 -> PE 4 Port 0\n");
    CScriptedPrompt prompt;
    route.Dump(true);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{text});
}

TEST(RouteFinder, EmptyRoutes)
{
    const CConnectionList conns = Links({{0, 0, 1, 0}});
    CRouteFinder route;
    // The stale hop shows that FindRoute clears the old route even when it finds nothing to add.
    route.AddHop(CRouteHop{1, 1, 1, 1});
    route.FindRoute(&conns, 1, 1);
    EXPECT_EQ(route.GetHopCount(), -1) << "from a PE to itself";
    EXPECT_EQ(route.GetHop(0), nullptr);
    route.FindRoute(&conns, 0, 7);
    EXPECT_EQ(route.GetNumHops(), 0) << "no path";
}

TEST(RouteFinder, RemoveLastHopLeavesTheEarlierOnes)
{
    CRouteFinder route;
    route.RemoveLastHop(); // nothing on an empty route
    EXPECT_EQ(route.GetNumHops(), 0);
    route.AddHop(CRouteHop{1, 2, 3, 4});
    route.AddHop(CRouteHop{5, 6, 7, 8});
    route.RemoveLastHop();
    ASSERT_EQ(route.GetNumHops(), 1);
    EXPECT_EQ(*route.GetHop(0), (CRouteHop{1, 2, 3, 4}));
}

TEST(RouteFinder, TiesGoToTheConnectionsListedFirst)
{
    // skip is the index of a connection to leave out, with -1 for none; farNodes lists the PE each
    // hop arrives at, the destination last.
    struct Case
    {
        const char* what;
        CConnectionList conns;
        int skip;
        std::vector<uint32_t> farNodes;
    };
    // A square 0-1-3 and 0-2-3: both ways are two hops.
    const Case cases[] = {
        {"first listed way", Links({{0, 1, 1, 0}, {0, 2, 2, 0}, {1, 1, 3, 1}, {2, 1, 3, 2}}), -1, {1, 3}},
        {"other listing", Links({{0, 2, 2, 0}, {0, 1, 1, 0}, {1, 1, 3, 1}, {2, 1, 3, 2}}), -1, {2, 3}},
        {"skipped first hop", Links({{0, 1, 1, 0}, {0, 2, 2, 0}, {1, 1, 3, 1}, {2, 1, 3, 2}}), 0, {2, 3}},
        // The second hop decides when the first hops tie on their own: 0 -> 1 by link 0, then the
        // lowest-numbered link onward.
        {"parallel links", Links({{0, 1, 1, 0}, {0, 2, 1, 2}, {1, 1, 3, 1}}), -1, {1, 3}},
        {"IDs beyond any PE list", Links({{40, 0, 41, 0}, {41, 1, 42, 0}}), -1, {41, 42}},
    };
    for (const Case& c : cases)
    {
        CRouteFinder route;
        // The destination tells where to start: only the row with high IDs ends at 42, and it
        // starts at 40.
        const int from = c.farNodes.back() == 42 ? 40 : 0;
        route.FindRoute(&c.conns, from, int(c.farNodes.back()), c.skip);
        std::vector<uint32_t> farNodes;
        for (const CRouteHop& hop : Hops(route))
        {
            farNodes.push_back(hop.FarNode);
        }
        EXPECT_EQ(farNodes, c.farNodes) << c.what;
    }
    CConnectionList parallel = Links({{0, 1, 1, 0}, {0, 2, 1, 2}});
    CRouteFinder route;
    route.FindRoute(&parallel, 0, 1);
    EXPECT_EQ(route.GetHop(0)->OutPort, 1u) << "the parallel link listed first";
    // The list keeps the deleted link at index 0, so the search itself has to pass over it.
    parallel.GetAt(0)->SetDeleted(true);
    route.FindRoute(&parallel, 0, 1);
    EXPECT_EQ(route.GetHop(0)->OutPort, 2u) << "a deleted link is not routed over";
}

TEST(RouteFinder, ReverseAndAppend)
{
    const CConnectionList conns = Links({{0, 0, 1, 3}, {1, 4, 2, 1}, {2, 2, 3, 0}});
    CRouteFinder full;
    full.FindRoute(&conns, 0, 3);
    CRouteFinder back(full);
    back.Reverse();
    // The last hop comes first with its ends swapped: {0, 2, 3, 2} becomes {2, 0, 2, 3}.
    EXPECT_EQ(Hops(back).front(), (CRouteHop{2, 0, 2, 3}));
    back.Reverse();
    EXPECT_EQ(Hops(back), Hops(full));

    CRouteFinder head;
    EXPECT_FALSE(head.AppendFrom(full)) << "nothing to append to";
    head.FindRoute(&conns, 0, 1);
    // head ends at PE 1, so only the hops of full from PE 1 on are added. The route elsewhere ends
    // at PE 9, which full does not touch, and stays at one hop although the call returns true.
    EXPECT_TRUE(head.AppendFrom(full));
    EXPECT_EQ(Hops(head), Hops(full));
    CRouteFinder elsewhere;
    elsewhere.AddHop(CRouteHop{0, 0, 9, 8});
    EXPECT_TRUE(elsewhere.AppendFrom(full));
    EXPECT_EQ(elsewhere.GetNumHops(), 1);
    EXPECT_EQ(head.GetHop(99), head.GetHop(2)) << "clamped";
}

class RouteSelectionTest : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        for (int i = 0; i < 4; ++i)
        {
            AddPE(model.ActivePEs, i == 1 ? CPEPrimitive::kSwitch : CPEPrimitive::kProcessor, uint16_t(i), 8);
        }
        Connect(model.ActiveConnections, 0, 0, 1, 3); // 0
        Connect(model.ActiveConnections, 1, 4, 2, 1); // 1
        Connect(model.ActiveConnections, 2, 5, 1, 6); // 2: parallel to 1, other orientation
        // Drawing comes after the PEs and connections exist, and before the handle is added, which
        // puts the handle at index 4 behind the four PE nodes. PE 3 has no connection.
        DrawActiveMap(model);
        auto handle = std::make_unique<CDrawOffViewHandle>();
        handle->SetPosition(600, 100);
        model.CurrentNodes().Add(std::move(handle));
    }
    CDrawPrimitive* Node(int pe) { return model.CurrentNodes().FindByPrimitive(pe); }
    CDrawPrimitive* Edge(int connection) { return model.CurrentEdges().FindByConnection(connection); }
    int Build(const std::vector<CDrawPrimitive*>& picks, CRouteFinder& route)
    {
        // Old picks must go first, since the route follows the whole selection in the order it was
        // made; true asks for the oldest pick first.
        model.DeselectAllNodes(nullptr, 0, 0);
        model.DeselectAllEdges(nullptr, 0, 0);
        for (CDrawPrimitive* pick : picks)
        {
            model.SelectDrawObject(nullptr, 0, 0, pick);
        }
        return route.BuildFromSelection(&model, true);
    }

    CNetworkModel model;
};

TEST_F(RouteSelectionTest, ResultCodes)
{
    CDrawPrimitive* handle = model.CurrentNodes().ElementAt(4);
    struct Case
    {
        const char* what;
        std::vector<CDrawPrimitive*> picks;
        int code;
    };
    // A selection must start and end with a PE, and a connection must stand between the two PEs it
    // joins: Edge(0) joins PEs 0 and 1, so between 1 and 2 it is refused.
    const Case cases[] = {
        {"one PE", {Node(0)}, CRouteFinder::kTooFewPEs},
        {"connection first", {Edge(0), Node(0), Node(1)}, CRouteFinder::kPENodeExpected},
        {"ends after a connection", {Node(0), Node(1), Edge(1)}, CRouteFinder::kTooFewPEs},
        {"connection not followed by a PE",
         {Node(0), Edge(0), Edge(1), Node(1)},
         CRouteFinder::kPENodeExpected},
        {"other object", {Node(0), handle, Node(1)}, CRouteFinder::kWrongObject},
        {"not joined", {Node(0), Node(3)}, CRouteFinder::kNoConnection},
        {"chosen connection of another pair",
         {Node(1), Edge(0), Node(2)},
         CRouteFinder::kConnectionAmbiguous},
        {"complete", {Node(0), Node(1), Node(2)}, CRouteFinder::kPathComplete},
    };
    for (const Case& c : cases)
    {
        CRouteFinder route;
        EXPECT_EQ(Build(c.picks, route), c.code) << c.what;
    }
}

TEST_F(RouteSelectionTest, PathFollowsTheChosenConnection)
{
    CRouteFinder first;
    ASSERT_EQ(Build({Node(0), Node(1), Node(2)}, first), CRouteFinder::kPathComplete);
    EXPECT_EQ(Hops(first), (std::vector<CRouteHop>{{3, 0, 1, 0}, {1, 4, 2, 1}}))
        << "first connection between them";
    CRouteFinder chosen;
    ASSERT_EQ(Build({Node(0), Node(1), Edge(2), Node(2)}, chosen), CRouteFinder::kPathComplete);
    // Connection 2 is listed as PE 2 port 5 to PE 1 port 6, and is turned round because the route
    // leaves PE 1.
    EXPECT_EQ(Hops(chosen).back(), (CRouteHop{5, 6, 2, 1})) << "the chosen link, oriented from PE 1";
    CRouteFinder recent;
    model.DeselectAllNodes(nullptr, 0, 0);
    model.DeselectAllEdges(nullptr, 0, 0);
    for (int pe : {2, 1, 0})
    {
        model.SelectDrawObject(nullptr, 0, 0, Node(pe));
    }
    ASSERT_EQ(recent.BuildFromSelection(&model, false), CRouteFinder::kPathComplete);
    EXPECT_EQ(Hops(recent).front().NearNode, 0u) << "most recent first";
}

TEST_F(RouteSelectionTest, DeletedConnectionsAreNotTaken)
{
    // The user deleted the first link between PEs 1 and 2, and the one between PEs 0 and 1.
    model.ActiveConnections.GetAt(1)->SetDeleted(true);
    CRouteFinder route;
    // The map is not redrawn after the flag is set, so BuildFromSelection has to check the flag on
    // the connections.
    ASSERT_EQ(Build({Node(1), Node(2)}, route), CRouteFinder::kPathComplete);
    EXPECT_EQ(Hops(route), (std::vector<CRouteHop>{{5, 6, 2, 1}})) << "the link that is left";
    model.ActiveConnections.GetAt(0)->SetDeleted(true);
    CRouteFinder none;
    EXPECT_EQ(Build({Node(0), Node(1)}, none), CRouteFinder::kNoConnection);
}
