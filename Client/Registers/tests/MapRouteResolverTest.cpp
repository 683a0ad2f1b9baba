// Reaching a PE of the map before a register access or a view command: under the map's tables, or by a
// programmed route addressed with the routed ID of the current size, against the simulated fabric.
#include "MapRouteResolver.h"
#include "../../Link/tests/UpLink.h"
#include "ConnectionList.h"
#include "PEList.h"
#include "RegisterRecorder.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "SimulatedFabric.h"

#include <gtest/gtest.h>

namespace
{
class MapRouteResolverTest : public SimulatedFabric
{
protected:
    void SetUp() override
    {
        SimulatedFabric::SetUp();
        pes[0].UsesDestID = true;
        pes[0].ShortDestID = 1;
        pes[0].IsConnected = true;
        pes[0].NumLocalPorts = 1;
        pes[1].NumLocalPorts = 8;
        pes[2].UsesDestID = true;
        pes[2].NumLocalPorts = 1;
        for (CPEPrimitive& pe : pes)
            map.Append(std::make_unique<CPEPrimitive>(pe));
        Link(0, 0, 1, 0);
        Link(1, 3, 2, 0);
        map.GetAt(1)->GetOrCreateRoutingTable(0)->SetRoute(5, 3, 3, 0, false);
        map.GetAt(1)->GetOrCreateRoutingTable(0)->SetRoute(1, 0, 3, 0, false);
        resolver.SetLists(&map, &conns);
        resolver.SetUseRoutingTables(&useTables);
    }
    void Link(int a, int pa, int b, int pb) { AddUpLink(conns, a, pa, b, pb); }

    CPEList map;
    CConnectionList conns;
    bool useTables = true;
    CMapRouteResolver resolver{*CRioHal::GetInstance()};
};
} // namespace

TEST_F(MapRouteResolverTest, TheMapsTablesGiveTheTargetsOwnID)
{
    PEAddress address;
    ASSERT_TRUE(resolver.Resolve(*map.GetAt(2), address));
    EXPECT_EQ(address.destId, 5u);
    EXPECT_EQ(address.hopCount, 1);
    ASSERT_TRUE(resolver.Resolve(*map.GetAt(0), address));
    EXPECT_EQ(address.destId, 0xFFFFFFFFu); // the host itself
}

TEST_F(MapRouteResolverTest, AProgrammedRouteUsesTheRoutedIDOfTheCurrentSize)
{
    useTables = false;
    SetDefaultDestIDSize(8);
    // A PE without an ID of its own, as after a reset: only the routed ID reaches it.
    Fabric(
        [](CSimFabric& f)
        {
            f.PE(2).Write(0x60, 0x00FFFFFF, 0);
            return 0;
        });
    PEAddress address;
    ASSERT_TRUE(resolver.Resolve(*map.GetAt(2), address));
    EXPECT_EQ(address.destId, 0xFFu); // not FFFFh with 8-bit IDs
    EXPECT_EQ(address.hopCount, 1);
    uint32_t tag = 0x1234;
    ASSERT_EQ(Hal().MaintWrite(0, address.destId, address.hopCount, 0x6C, &tag, 1, 4, 2), 0);
    EXPECT_EQ(DeviceRegister(2, 0x6C), 0x1234u);
}

TEST_F(MapRouteResolverTest, TheWatchWindowOnlyLooksRoutesUp)
{
    CMapRouteResolver lookUp(*CRioHal::GetInstance(), CMapRouteResolver::Mode::kLookUpOnly);
    lookUp.SetLists(&map, &conns);
    map.GetAt(1)->GetOrCreateRoutingTable(0)->RemoveAll();
    PEAddress address;
    EXPECT_FALSE(lookUp.Resolve(*map.GetAt(2), address));
    EXPECT_TRUE(prompt.Texts().empty());
    useTables = true;
    conns.RemoveAll(); // nothing to program through either
    EXPECT_FALSE(resolver.Resolve(*map.GetAt(2), address));
    EXPECT_EQ(prompt.LastText(), "Unable to configure routing tables.\n");
}

// The view's commands look a PE with an ID up under the tables whatever the preference, and program a
// route only to a PE without one, at the framework's ID size.
TEST_F(MapRouteResolverTest, TheViewsCommandsProgramOnlyForAPEWithoutAnID)
{
    useTables = false;
    CMapRouteResolver view(*CRioHal::GetInstance(), CMapRouteResolver::Mode::kByOwnID, map, conns);
    PEAddress address;
    ASSERT_TRUE(view.Resolve(*map.GetAt(2), address));
    EXPECT_EQ(address.destId, 5u);
    map.GetAt(1)->GetOrCreateRoutingTable(0)->RemoveAll();
    EXPECT_FALSE(view.Resolve(*map.GetAt(2), address));
    EXPECT_EQ(prompt.LastText(), "Unable to find a route to that PE.\n");

    map.GetAt(2)->UsesDestID = false;
    ASSERT_TRUE(view.Resolve(*map.GetAt(2), address));
    EXPECT_EQ(address.destId, 0xFFu);
    EXPECT_EQ(address.hopCount, 1);
    EXPECT_FALSE(address.programmed);
    conns.RemoveAll();
    EXPECT_FALSE(view.Resolve(*map.GetAt(2), address));
    EXPECT_EQ(prompt.LastText(), "Unable to configure routing tables.\n");
}

TEST(RegisterRecorder, WritesThroughAProgrammedRouteSaySo)
{
    CRegisterRecorder recorder;
    recorder.Start();
    recorder.RecordWrite(PEAddress{0xFF, 1, true}, 0x6C, 1);
    recorder.RecordWrite(PEAddress{5, 1, false}, 0x6C, 2);
    EXPECT_EQ(recorder.Stop(),
              "// The following commands were recorded for DestID FFh, HopCount 1\r\n"
              "// DestID is the routed ID of a route programmed to the PE: replay only over the "
              "same route\r\n"
              "w 6C 1\r\n"
              "// The following commands were recorded for DestID 5h, HopCount 1\r\n"
              "w 6C 2\r\n");
}
