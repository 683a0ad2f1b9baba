#include "RouteWalk.h"
#include "MapTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// host(0, ID 0) p0 -- p3 switch(1) p5 -- p0 two-port switch(2) p1 -- p0 endpoint(3, ID 3)
struct Fabric
{
    Fabric()
    {
        AddPE(pes, CPEPrimitive::kProcessor, 0, 1);
        AddPE(pes, CPEPrimitive::kSwitch, 0xFF, 8);
        AddPE(pes, CPEPrimitive::kSwitch, 0xFF, 2);
        AddPE(pes, CPEPrimitive::kProcessor, 3, 1);
        Connect(conns, 0, 0, 1, 3);
        Connect(conns, 1, 5, 2, 0);
        Connect(conns, 2, 1, 3, 0);
        Table(1, 0).SetRoute(3, 5, CRouteEntry::kPortRoute, 0, false);
        Table(1, 0).SetRoute(0, 3, CRouteEntry::kPortRoute, 0, false);
    }
    CRoutingTable& Table(int pe, int slot) { return *pes.GetAt(pe)->GetOrCreateRoutingTable(slot); }
    RouteWalkResult Walk(int from, uint16_t to, CRouteWalk::TableChoice tables = CRouteWalk::kAllTables)
    {
        return CRouteWalk::Walk(pes, conns, from, to, tables);
    }

    CPEList pes;
    CConnectionList conns;
};
} // namespace

TEST(RouteWalk, FollowsTheTablesToThePEThatAnswers)
{
    Fabric f;
    const RouteWalkResult there = f.Walk(0, 3);
    EXPECT_TRUE(there.Reached);
    EXPECT_EQ(there.Connections, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(there.PEs, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(f.Walk(3, 0).Reached) << "back through the two-port switch and the table";
    EXPECT_TRUE(f.conns.RoutePassesThrough(f.pes, 2, 0, 3, true));
    EXPECT_TRUE(f.conns.RoutePassesThrough(f.pes, 1, 0, 3, false));
    EXPECT_TRUE(f.conns.RoutePassesThrough(f.pes, 0, 0, 3, true)) << "an end is always on the path";
}

TEST(RouteWalk, TwoPortSwitchForwardsOutOfTheOtherPortWhateverItsTables)
{
    Fabric f;
    f.Table(2, 0).SetRoute(3, 0, CRouteEntry::kPortRoute, 0, false); // would send it back
    EXPECT_TRUE(f.Walk(0, 3).Reached);
}

TEST(RouteWalk, EndsWhereTheTablesGiveNoWay)
{
    struct Case
    {
        const char* what;
        void (*change)(Fabric&);
        size_t connectionsCrossed;
    };
    const Case cases[] = {
        {"no entry", [](Fabric& f) { f.Table(1, 0).RemoveAll(); }, 1},
        {"no table", [](Fabric& f) { f.pes.GetAt(1)->RemoveRoutingTable(0); }, 1},
        {"deleted connection", [](Fabric& f) { f.conns.GetAt(1)->SetDeleted(true); }, 1},
        {"non-switch in the way", [](Fabric& f) { f.pes.GetAt(2)->TypeFlags = CPEPrimitive::kMemory; }, 2},
        {"start without a link", [](Fabric& f) { f.conns.GetAt(0)->SetDeleted(true); }, 0},
    };
    for (const Case& c : cases)
    {
        Fabric f;
        c.change(f);
        const RouteWalkResult walk = f.Walk(0, 3);
        EXPECT_FALSE(walk.Reached) << c.what;
        EXPECT_EQ(walk.Connections.size(), c.connectionsCrossed) << c.what;
        EXPECT_FALSE(f.conns.RoutePassesThrough(f.pes, 2, 0, 3, true)) << c.what;
    }
}

TEST(RouteWalk, PerPortTablesDefaultPortAndSecondaryIDs)
{
    Fabric perPort;
    perPort.pes.GetAt(1)->HasPerPortRoutingTables = true;
    perPort.Table(1, 0).RemoveAll();
    perPort.Table(1, 3).SetRoute(3, 5, CRouteEntry::kPortRoute, 0, false); // entering on port 3
    EXPECT_TRUE(perPort.Walk(0, 3).Reached);

    Fabric fallback;
    fallback.Table(1, 0).RemoveAll();
    fallback.pes.GetAt(1)->SetDefaultPort(5);
    EXPECT_TRUE(fallback.Walk(0, 3).Reached);

    Fabric vdid;
    CPEPrimitive& end = *vdid.pes.GetAt(3);
    end.VDID_NumShortIDs = 1;
    end.VDID_ShortIDs[0] = 0x40;
    vdid.Table(1, 0).SetRoute(0x40, 5, CRouteEntry::kPortRoute, 0, false);
    EXPECT_TRUE(vdid.Walk(0, 0x40).Reached);
}

TEST(RouteWalk, EditedTablesCanBeLeftOut)
{
    Fabric f;
    f.Table(1, 0).SetModified();
    EXPECT_TRUE(f.Walk(0, 3).Reached);
    EXPECT_FALSE(f.Walk(0, 3, CRouteWalk::kUnmodifiedTables).Reached);
}

TEST(RouteWalk, RoutingLoopEnds)
{
    Fabric f;
    // A second switch sends the packet back into switch 1, whose table sends it out again.
    AddPE(f.pes, CPEPrimitive::kSwitch, 0xFF, 4); // PE 4
    f.conns.GetAt(1)->SetDeleted(true);
    Connect(f.conns, 1, 5, 4, 0);
    Connect(f.conns, 4, 1, 1, 6);
    f.Table(4, 0).SetRoute(3, 1, CRouteEntry::kPortRoute, 0, false);
    const RouteWalkResult walk = f.Walk(0, 3);
    EXPECT_FALSE(walk.Reached);
    EXPECT_LE(walk.Connections.size(), size_t(f.pes.GetCount()));
    EXPECT_FALSE(f.conns.RoutePassesThrough(f.pes, 2, 0, 3, true));
}
