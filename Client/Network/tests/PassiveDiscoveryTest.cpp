// Passive discovery: the existing-routes search over hand-made tables, and a fabric routed by an earlier
// enumeration mapped again without enumerating it, through the simulated probe.
#include "PassiveDiscovery.h"
#include "../../Fabric/tests/FabricTestSupport.h"
#include "CpsRegisters.h"
#include "DiscoveryEngine.h"
#include "FabricRoutes.h"
#include "MapTestSupport.h"
#include "RioHal.h"
#include "RioRegisters.h"
#include "RoutingTable.h"
#include "WorkingDlg.h"

namespace
{
// host -0- sw1; sw1:1 - sw2:0, sw2:1 - sw1:2 (two links between the switches), ep (ID 9) on sw2:2.
struct LoopMap
{
    LoopMap()
    {
        AddPE(model.ActivePEs, CPEPrimitive::kProcessor, 1, 1).UsesDestID = true;
        AddPE(model.ActivePEs, CPEPrimitive::kSwitch, 0xFF, 4);
        AddPE(model.ActivePEs, CPEPrimitive::kSwitch, 0xFF, 4).HasPerPortRoutingTables = true;
        AddPE(model.ActivePEs, CPEPrimitive::kProcessor, 9, 1).UsesDestID = true;
        Connect(model.ActiveConnections, 0, 0, 1, 0);
        Connect(model.ActiveConnections, 1, 1, 2, 0);
        Connect(model.ActiveConnections, 2, 1, 1, 2);
        Connect(model.ActiveConnections, 2, 2, 3, 0);
        model.ActivePEs.GetAt(1)->GetOrCreateRoutingTable(0)->SetRoute(9, 1, 3, 0, false);
    }
    std::vector<ExistingRoute> From(int32_t arrival)
    {
        std::vector<ExistingRoute> routes;
        CPassiveDiscovery::FindExistingRoutes(model, 9, CRouteFinder(), arrival, *model.ActivePEs.GetAt(1),
                                              routes);
        return routes;
    }
    CRoutingTable& InputTable(int port) { return *model.ActivePEs.GetAt(2)->GetOrCreateRoutingTable(port); }
    CNetworkModel model;
};

TEST(FindExistingRoutes, ARoutingLoopEndsTheSearch)
{
    LoopMap map;
    map.InputTable(0).SetRoute(9, 1, 3, 0, false); // back to sw1, which sends it to sw2 again
    EXPECT_TRUE(map.From(0).empty());
}

// sw2 routes a packet by the table of the port it came in on: from sw1 on port 0 it reaches ep, whatever
// the table of port 1 says.
TEST(FindExistingRoutes, FollowsTheTableOfThePortAPacketArrivesOn)
{
    LoopMap map;
    map.InputTable(0).SetRoute(9, 2, 3, 0, false);
    map.InputTable(1).SetRoute(9, 0, 3, 0, false);
    const std::vector<ExistingRoute> routes = map.From(0);
    ASSERT_EQ(routes.size(), 1u);
    const CRouteFinder& route = routes[0].Route;
    ASSERT_EQ(route.GetNumHops(), 2);
    EXPECT_EQ(route.GetHop(0)->FarNode, 2u);
    EXPECT_EQ(route.GetHop(1)->FarNode, 3u);
    EXPECT_EQ(route.GetHop(1)->OutPort, 2u);
}

TEST(PassiveDiscoveryUniqueID, OnlyTheUnknownSuffixIsReplaced)
{
    const struct
    {
        const char* before;
        bool patched;
        const char* after;
    } cases[] = {
        {"80ab0038ffffffff", true, "80ab003816a"},
        {"80ab0038ffff", false, "80ab0038ffff"}, // cut short: not an unknown PE's suffix
        {"ffff", false, "ffff"},
        {"", false, ""},
    };
    for (const auto& c : cases)
    {
        std::string id = c.before;
        EXPECT_EQ(CPassiveDiscovery::PatchUniqueID(id, 0x0001, 0x006A), c.patched) << c.before;
        EXPECT_EQ(id, c.after);
    }
}

class PassiveDiscoveryOverProbe : public FabricFixture
{
protected:
    // The sample as another host leaves it: enumerated, and every switch routing every ID.
    void EnumerateAndRoute()
    {
        Serve(ReadSample("host-switch-endpoints.fab"));
        CDiscovery engine{*CRioHal::GetInstance()};
        DiscoveryOptions options;
        options.Enumerate = options.NoLocks = true;
        ASSERT_EQ(engine.StandardDiscovery(false, options, enumerated, nullptr), 0);
        ASSERT_EQ(RouteDiscoveredFabric(enumerated), 0);
    }
    // The first end point of the enumerated map after the host.
    const CPEPrimitive* FirstEndPoint() const
    {
        for (const auto& pe : enumerated.ActivePEs)
            if (pe->UsesDestID && pe->GetID() != 0)
                return pe.get();
        return nullptr;
    }
    CNetworkModel enumerated;
};

// A fabric whose IDs and tables an earlier enumeration set: the end points answer only their own IDs, so
// the walk finds them Unknown and the switch's table names each. Passive discovery says first what it
// will write, then finds every PE with its ID.
TEST_F(PassiveDiscoveryOverProbe, MapsAFabricRoutedByAnEarlierEnumeration)
{
    ASSERT_NO_FATAL_FAILURE(EnumerateAndRoute());
    std::vector<uint16_t> ids;
    for (const auto& pe : enumerated.ActivePEs)
        if (pe->UsesDestID)
            ids.push_back(pe->ShortDestID);

    prompt.Clear();
    prompt.QueueAnswer(IDYES);
    CNetworkModel model;
    CDiscovery engine{*CRioHal::GetInstance()};
    ASSERT_EQ(CPassiveDiscovery::Run(engine, false, model, false, nullptr), 0) << prompt.LastText();
    ASSERT_FALSE(prompt.Messages().empty());
    EXPECT_EQ(prompt.Messages().front().text.rfind("Passive discovery does not enumerate the fabric", 0), 0u);
    std::vector<uint16_t> found;
    for (const auto& pe : model.ActivePEs)
    {
        EXPECT_FALSE(pe->TypeFlags & CPEPrimitive::kUnknown) << pe->GetID();
        if (pe->UsesDestID)
            found.push_back(pe->ShortDestID);
    }
    std::sort(ids.begin(), ids.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, ids);
}

// An end point answers only its own ID, so the walk leaves it Unknown; the tables name that ID. With the
// switch's entry for it gone there is nothing to name it, and the PE says so.
TEST_F(PassiveDiscoveryOverProbe, AnEndPointNoTableRoutesToStaysUnknownWithTheReason)
{
    ASSERT_NO_FATAL_FAILURE(EnumerateAndRoute());
    const CPEPrimitive* ep = FirstEndPoint();
    ASSERT_NE(ep, nullptr);
    const uint16_t id = ep->ShortDestID;
    const auto routeOf = [this, id]
    { return Fabric([id](CSimFabric& f) { return f.PE(*f.FindPE("sw")).RoutePort(id, false, 0); }); };
    const int32_t port = routeOf();
    ASSERT_GE(port, 0);
    Fabric(
        [id](CSimFabric& f)
        {
            CSimPE& sw = f.PE(*f.FindPE("sw"));
            for (uint32_t in = 0; in < sw.NumPorts(); ++in)
            {
                sw.Write(0x70, id, in);
                sw.Write(0x74, 0xFF, in); // discard
            }
        });
    ASSERT_NE(routeOf(), port);

    prompt.QueueAnswer(IDYES);
    CNetworkModel model;
    CDiscovery engine{*CRioHal::GetInstance()};
    CPEPrimitive probeHost; // the host the tool is connected through
    probeHost.IsProbeHost = probeHost.IsConnected = true;
    CWorkingDlg progress;
    engine.SetWorkingDlg(&progress);
    ASSERT_EQ(CPassiveDiscovery::Run(engine, true, model, false, &probeHost), 0);
    int unknown = 0;
    for (const auto& pe : model.ActivePEs)
    {
        if (!(pe->TypeFlags & CPEPrimitive::kUnknown))
            continue;
        ++unknown;
        const std::string reason = "\nNo existing routes found.  Unable to determine ID of node " +
                                   std::to_string(pe->GetID() + 1) + " using routing table information.";
        EXPECT_EQ(pe->Comment.substr(pe->Comment.size() - std::min(pe->Comment.size(), reason.size())),
                  reason)
            << "on a line of its own, after what the walk noted";
    }
    EXPECT_EQ(unknown, 1) << progress.Log();
}

// The switch keeps a table per port. With an entry gone from the table of one port only, the way is
// still there from the other ports: the host (forward) or the end point (the way back to the host) is
// joined onto it by an on-ramp, which writes the one missing entry, and the end point is identified.
TEST_F(PassiveDiscoveryOverProbe, AnOnRampJoinsOntoTheRouteOfAnotherPort)
{
    ASSERT_NO_FATAL_FAILURE(EnumerateAndRoute());
    const CPEPrimitive* ep = FirstEndPoint();
    ASSERT_NE(ep, nullptr);
    const uint16_t hostID = enumerated.ActivePEs.GetAt(0)->ShortDestID;
    const struct
    {
        const char* name;
        uint32_t table; // the port whose entry goes
        uint16_t id;
    } cases[] = {{"forward", 0, ep->ShortDestID}, {"return", 1, hostID}};
    for (const auto& c : cases)
    {
        ASSERT_NO_FATAL_FAILURE(EnumerateAndRoute());
        const auto routeFrom = [this, &c](uint32_t in) {
            return Fabric([&c, in](CSimFabric& f)
                          { return f.PE(*f.FindPE("sw")).RoutePort(c.id, false, in); });
        };
        const int32_t port = routeFrom(5);
        ASSERT_GE(port, 0) << c.name;
        Fabric(
            [&c](CSimFabric& f)
            {
                f.PE(*f.FindPE("sw"))
                    .Write(CpsReg::PortTableBase + CpsReg::PortTableStride * c.table +
                               4 * CpsTableIndex(c.id),
                           CpsReg::EntryDiscard, 0);
            });
        ASSERT_NE(routeFrom(c.table), port) << c.name;

        prompt.QueueAnswer(IDYES);
        CNetworkModel model;
        CDiscovery engine{*CRioHal::GetInstance()};
        CWorkingDlg progress;
        engine.SetWorkingDlg(&progress);
        ASSERT_EQ(CPassiveDiscovery::Run(engine, true, model, false, nullptr), 0) << c.name;
        for (const auto& pe : model.ActivePEs)
            EXPECT_FALSE(pe->TypeFlags & CPEPrimitive::kUnknown) << c.name << " " << pe->GetID();
        EXPECT_NE(progress.Log().find("Found single hop on-ramp route to existing route."), std::string::npos)
            << c.name;
        EXPECT_EQ(routeFrom(c.table), port) << c.name << ": the on-ramp writes the missing entry";
        // Not a new route of its own, written over whatever the switches hold.
        EXPECT_EQ(progress.Log().find("No existing host routes found."), std::string::npos) << c.name;
    }
}

TEST_F(PassiveDiscoveryOverProbe, NothingIsWrittenWhenThePersonDeclines)
{
    Serve(ReadSample("host-switch-endpoints.fab"));
    prompt.QueueAnswer(IDNO);
    CNetworkModel model;
    CDiscovery engine{*CRioHal::GetInstance()};
    EXPECT_EQ(CPassiveDiscovery::Run(engine, false, model, false, nullptr), 0);
    EXPECT_EQ(model.ActivePEs.GetCount(), 0);
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.PE(0).Read(RioReg::ComponentTag, 0); }),
              0u); // no tag written
}
} // namespace
