// Routes to a PE of the map: the table walk over model fixtures, and the temporary route and the probe
// helpers against the simulated probe and fabric.
#include "ConnectionList.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "PEList.h"
#include "RioRegisters.h"
#include "RouteFinder.h"
#include "SimulatedProbeLink.h"
#include "StatusCodes.h"
#include "UpLink.h"

#include <gtest/gtest.h>

namespace
{
// A small map: PEs and connections built by hand, IDs equal to positions.
struct MapFixture
{
    CPEList pes;
    CConnectionList conns;

    CPEPrimitive& PE(bool isSwitch, int ports, int32_t destId = -1)
    {
        auto pe = std::make_unique<CPEPrimitive>();
        pe->SetID(pes.GetCount());
        pe->TypeFlags = isSwitch ? CPEPrimitive::kSwitch : CPEPrimitive::kProcessor;
        pe->NumLocalPorts = ports;
        pe->UsesDestID = destId >= 0;
        pe->ShortDestID = destId >= 0 ? uint16_t(destId) : 0xFF;
        return *pes.Append(std::move(pe));
    }
    void Link(int a, int pa, int b, int pb) { AddUpLink(conns, a, pa, b, pb); }
    void Route(int pe, int table, uint16_t id, uint8_t port, bool edited = false)
    {
        pes.GetAt(pe)->GetOrCreateRoutingTable(table)->SetRoute(id, port, 3, 0, edited);
    }
    int32_t Find(int host, int target, uint32_t& id, uint32_t& hops, bool edited = true,
                 CRouteFinder* r = nullptr)
    {
        return CRioHal::FindRouteToPE(*pes.GetAt(host), *pes.GetAt(target), pes, conns, id, hops, edited, r);
    }
};

// host(ID 1) -0- sw1 -3- sw2 (per-port tables) -2- ep(ID 9); sw1 also has ep2 (ID 7) on port 5.
struct TwoSwitches : MapFixture
{
    TwoSwitches()
    {
        PE(false, 1, 1);
        PE(true, 8);
        PE(true, 4).HasPerPortRoutingTables = true;
        PE(false, 1, 9);
        PE(false, 1, 7);
        Link(0, 0, 1, 0);
        Link(1, 3, 2, 1);
        Link(2, 2, 3, 0);
        Link(1, 5, 4, 0);
        Route(1, 0, 9, 3); // shared table
        Route(1, 0, 7, 5);
        Route(2, 1, 9, 2); // the table of input port 1
    }
};
} // namespace

TEST(FindRouteToPE, SamePEIsTheLocalDeviceWithoutAWalk)
{
    TwoSwitches map;
    uint32_t id = 0, hops = 7;
    ASSERT_EQ(map.Find(2, 2, id, hops), 0);
    EXPECT_EQ(id, 0xFFFFFFFFu);
    EXPECT_EQ(hops, 0u);
}

TEST(FindRouteToPE, SharedAndPerPortTablesLeadToTheTargetsOwnID)
{
    TwoSwitches map;
    uint32_t id = 0, hops = 0;
    CRouteFinder route;
    ASSERT_EQ(map.Find(0, 3, id, hops, true, &route), 0);
    EXPECT_EQ(id, 9u);
    EXPECT_EQ(hops, 2u);
    ASSERT_EQ(route.GetNumHops(), 3);
    EXPECT_EQ(*route.GetHop(1), (CRouteHop{1, 3, 2, 1}));
    // A switch on the way is reached by the ID of a PE behind it.
    ASSERT_EQ(map.Find(0, 2, id, hops), 0);
    EXPECT_EQ(id, 9u);
    EXPECT_EQ(hops, 1u);
}

TEST(FindRouteToPE, EditedTableBlocksOnlyWhenTablesMustMatchTheDevices)
{
    TwoSwitches map;
    map.Route(2, 1, 9, 2, true);
    uint32_t id = 0, hops = 0;
    EXPECT_EQ(map.Find(0, 3, id, hops, true), 0);
    EXPECT_EQ(map.Find(0, 3, id, hops, false), TW_ERR_NO_ROUTE);
}

TEST(FindRouteToPE, HostWithoutIDScansTheOtherPEs)
{
    TwoSwitches map;
    map.pes.GetAt(0)->UsesDestID = false;
    map.pes.GetAt(3)->SetDeleted(true);
    uint32_t id = 0, hops = 0;
    // ep (ID 9) is deleted: sw1 is reached on the way to ep2 (ID 7).
    ASSERT_EQ(map.Find(0, 1, id, hops), 0);
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(hops, 0u);
}

TEST(FindRouteToPE, TwoPortSwitchPassesWithoutTablesAndALoopEnds)
{
    MapFixture map;
    map.PE(false, 1, 1);
    map.PE(true, 2);
    map.PE(false, 1, 4);
    map.Link(0, 0, 1, 1);
    map.Link(1, 0, 2, 0);
    uint32_t id = 0, hops = 0;
    ASSERT_EQ(map.Find(0, 2, id, hops), 0);
    EXPECT_EQ(hops, 1u);

    // Two switches that send ID 4 to each other.
    MapFixture loop;
    loop.PE(false, 1, 1);
    loop.PE(true, 4);
    loop.PE(true, 4);
    loop.PE(false, 1, 4);
    loop.Link(0, 0, 1, 0);
    loop.Link(1, 1, 2, 1);
    loop.Link(2, 2, 1, 2);
    loop.Route(1, 0, 4, 1);
    loop.Route(2, 0, 4, 2);
    EXPECT_EQ(loop.Find(0, 3, id, hops), TW_ERR_NO_ROUTE);
}

// The rule the switches forward by: an ID without a table entry goes out of the default port.
TEST(FindRouteToPE, IDWithoutEntryFollowsTheDefaultPort)
{
    TwoSwitches map;
    map.pes.GetAt(1)->GetRoutingTable(0)->RemoveAll();
    uint32_t id = 0, hops = 0;
    EXPECT_EQ(map.Find(0, 3, id, hops), TW_ERR_NO_ROUTE);
    map.pes.GetAt(1)->SetDefaultPort(3);
    EXPECT_EQ(map.Find(0, 3, id, hops), 0);
}

namespace
{
const char* const kFabric = R"(
pe host device=0x0001 vendor=0x006A asmid=2 asmvendor=0x006A host reg.60=0x00010001
pe sw device=0x0374 vendor=0x0038 ports=8 switch
pe ep device=0x0002 vendor=0x1234
pe lone device=0x0003 vendor=0x1234
link host:0 sw:2
link sw:6 ep:0
link sw:4 lone:0 down
)";

class RoutesOverProbe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_probe.StartWithFabric(kFabric, m_target));
        m_map.PE(false, 1, 1);
        m_map.PE(true, 8);
        m_map.PE(false, 1);
        m_map.PE(false, 1);
        m_map.Link(0, 0, 1, 2);
        m_map.Link(1, 6, 2, 0);
    }
    CRioHal& Hal() { return SimulatedProbeLink::Hal(); }

    SimulatedProbeLink m_probe;
    std::shared_ptr<CFabricMaintTarget> m_target;
    MapFixture m_map;
};
} // namespace

TEST_F(RoutesOverProbe, ProgrammedRouteReachesAPEWithoutAnID)
{
    uint32_t hops = 9;
    ASSERT_EQ(Hal().ProgramRouteToPE(m_map.conns, 0, 2, false, hops), 0);
    EXPECT_EQ(hops, 1u);
    uint16_t device = 0, vendor = 0;
    ASSERT_EQ(Hal().GetDeviceAndVendor(0, 0xFF, uint8_t(hops), device, vendor), 0);
    EXPECT_EQ(device, 0x0002);
    // The reverse route for the host's ID, in the table of the port toward the target, leads back to
    // the host.
    EXPECT_EQ(m_target->WithFabric([](CSimFabric& f) { return f.PE(1).RoutePort(1, false, 6); }), 2);
}

TEST_F(RoutesOverProbe, NoPathIsNoRouteNotSuccessWithHopZero)
{
    uint32_t hops = 9;
    EXPECT_EQ(Hal().ProgramRouteToPE(m_map.conns, 0, 3, false, hops), TW_ERR_NO_ROUTE);
    EXPECT_EQ(hops, 0u);
}

TEST_F(RoutesOverProbe, ProbeHelpers)
{
    // Assembly 2 of the probe vendor is not a probe that has a settings block.
    uint16_t assembly = 0;
    EXPECT_FALSE(Hal().IsProbeHost(&assembly));
    EXPECT_EQ(assembly, 2);
    uint8_t settings[CRioHal::kProbeSettingsSize] = {};
    EXPECT_EQ(Hal().GetProbeSettings(settings), TW_ERR_NOT_A_PROBE);

    // Switch ports 2 and 6 are trained, 4 is down; the count becomes the switch's 8.
    uint32_t hops = 0;
    ASSERT_EQ(Hal().ProgramRouteToPE(m_map.conns, 0, 2, false, hops), 0);
    bool trained[8] = {};
    uint32_t count = 8;
    ASSERT_EQ(Hal().ArePortsTrained(0x0038, 0x0374, 0, 0xFF, 0, count, trained), 0);
    EXPECT_EQ(count, 8u);
    EXPECT_TRUE(trained[2]);
    EXPECT_TRUE(trained[6]);
    EXPECT_FALSE(trained[4]);
    EXPECT_FALSE(trained[0]);
}

// Command words typed from the block's layout: ((register << 8) | block) << 8, then 0Ah to read and
// 0100000Ah to write; the value goes to B700Ch, the byte read comes from B7008h.
TEST_F(RoutesOverProbe, Tsi500IndirectCommandBlock)
{
    uint32_t hops = 0;
    ASSERT_EQ(Hal().ProgramRouteToPE(m_map.conns, 0, 2, false, hops), 0);
    auto reg = [this](uint32_t offset)
    { return m_target->WithFabric([offset](CSimFabric& f) { return f.PE(1).Read(offset, 0); }); };
    m_target->WithFabric(
        [](CSimFabric& f)
        {
            f.PE(1).Write(0xB7008, 0x1234, 0);
            return 0;
        });
    uint32_t value = 0;
    ASSERT_EQ(Hal().Tsi500ReadIndirect(0, 0xFF, 0, 9, 2, value), 0);
    EXPECT_EQ(value, 0x34u);
    EXPECT_EQ(reg(0xB7000), 0x0002010Au);
    EXPECT_EQ(reg(0xB7004), 0x100u);
    ASSERT_EQ(Hal().Tsi500WriteIndirect(0, 0xFF, 0, 3, 0x45, 0x1FF), 0);
    EXPECT_EQ(reg(0xB7000), 0x0145030Au);
    EXPECT_EQ(reg(0xB700C), 0xFFu);
}
