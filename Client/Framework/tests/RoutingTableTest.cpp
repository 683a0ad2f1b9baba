// Routing tables read from and written to a switch in the standard and the extended form.
#include "FabricFixture.h"

#include "RoutePool.h"

namespace
{
constexpr uint32_t kSw = 1;

// Describes a host linked to an 8-port switch whose highest routable ID is 0x0F, so a table has 16
// IDs. The features word decides which table form the switch offers, if any.
std::string Fabric(const char* features)
{
    return std::string("pe host device=1 vendor=0x006A host\n"
                       "pe sw device=0x0500 vendor=0x1234 ports=8 switch limit=0x0F features=") +
           features + "\nlink host:0 sw:0\n";
}

// Reads the whole shared table as ID and port pairs. On a failed read the loop is never entered
// and the result is empty, so callers must look at the status to tell failure from an empty table.
std::vector<std::pair<uint16_t, uint8_t>> ReadTable(int32_t* pStatus)
{
    uint32_t count = 0;
    RouteEntry* entries = nullptr;
    *pStatus = GetRoutingTable(SWITCH_PE, 0xFF, &count, &entries);
    std::vector<std::pair<uint16_t, uint8_t>> out;
    for (uint32_t i = 0; *pStatus == 0 && i < count; ++i)
    {
        EXPECT_EQ(entries[i].ulType, eTWFM_RouteTypePort);
        out.emplace_back(entries[i].wDestID, entries[i].ucPort);
    }
    TWFM_FreeRouteEntries(entries);
    return out;
}
} // namespace

struct TableForm
{
    const char* name;
    const char* features;
    // The standard form takes two accesses per ID, 16 * 2 = 32. The extended form moves four IDs
    // at a time, 16 / 4 * 2 = 8.
    uint32_t ulAccessesPerTable; // select and port accesses for 16 IDs
    uint32_t ulFirstSelect;
};

class RoutingTableTest : public FabricTest, public ::testing::WithParamInterface<TableForm>
{
};

TEST_P(RoutingTableTest, ReadKeepsOnlyRoutedPortsInIDOrder)
{
    Load(Fabric(GetParam().features).c_str());
    fabric.PE(kSw).SetRoute(1, 2);
    fabric.PE(kSw).SetRoute(5, 7);
    // The switch has ports 0 to 7, so the route to port 8 is dropped from the result.
    fabric.PE(kSw).SetRoute(9, 8); // not a port of this switch
    int32_t status = 0;
    const auto table = ReadTable(&status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(table, (std::vector<std::pair<uint16_t, uint8_t>>{{1, 2}, {5, 7}}));
    const std::vector<std::string> trace = Accesses();
    ASSERT_EQ(trace.size(), 3 + GetParam().ulAccessesPerTable);
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 3),
              (std::vector<std::string>{"R 010", "R 034", "R 014"}));
    // Entry 3 is the first access after the three capability reads. It selects ID 0, with bit 31
    // set in the extended form only.
    EXPECT_EQ(fabric.Trace()[3].ulValue, GetParam().ulFirstSelect);
}

TEST_P(RoutingTableTest, WriteSetsPortRoutesBelowTheLimitLaterEntriesWinning)
{
    Load(Fabric(GetParam().features).c_str());
    fabric.PE(kSw).SetRoute(7, 1); // replaced: every ID is written
    // Of these only two survive: ID 3 with its later port 5, and ID 15, which is the limit itself.
    // The multicast entry and ID 20 are passed over without an error.
    const RouteEntry entries[] = {{3, 4, eTWFM_RouteTypePort, 0},
                                  {3, 5, eTWFM_RouteTypePort, 0},
                                  {4, 1, eTWFM_RouteTypeMCast, 0},
                                  {20, 1, eTWFM_RouteTypePort, 0},
                                  {15, 6, eTWFM_RouteTypePort, 0}};
    ASSERT_EQ(PutRoutingTable(SWITCH_PE, 0xFF, 5, entries), 0);
    fabric.ClearTrace();
    int32_t status = 0;
    EXPECT_EQ(ReadTable(&status), (std::vector<std::pair<uint16_t, uint8_t>>{{3, 5}, {15, 6}}));
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, RoutingTableTest,
                         ::testing::Values(TableForm{"Standard", "0x10000108", 32, 0},
                                           TableForm{"Extended", "0x10000208", 8, 0x80000000}),
                         [](const ::testing::TestParamInfo<TableForm>& info) { return info.param.name; });

TEST_F(FabricTest, WritingExtendedTablePacksFourPortsLowestByteFirst)
{
    Load(Fabric("0x10000208").c_str());
    const RouteEntry entries[] = {{4, 1, eTWFM_RouteTypePort, 0}, {6, 3, eTWFM_RouteTypePort, 0}};
    ASSERT_EQ(PutRoutingTable(SWITCH_PE, 0xFF, 2, entries), 0);
    const std::vector<std::string> trace = Accesses();
    // The writer needs the form and the limit, not the port count.
    ASSERT_EQ(trace.size(), 2 + 8u);
    // The first block, IDs 0 to 3, has no routes and is all FF. In the second, ID 4 gives the
    // lowest byte 01, ID 5 FF, ID 6 03 and ID 7 FF, which makes FF03FF01.
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 6),
              (std::vector<std::string>{"R 010", "R 034", "W 070=80000000", "W 074=FFFFFFFF",
                                        "W 070=80000004", "W 074=FF03FF01"}));
}

TEST_F(FabricTest, RoutingTableNeedsARouteConfiguration)
{
    // This features word has neither the 0x100 nor the 0x200 bit of the other tests, so there is
    // no table form to use.
    Load(Fabric("0x10000008").c_str());
    const RouteEntry entry{1, 1, eTWFM_RouteTypePort, 0};
    int32_t status = 0;
    ReadTable(&status);
    EXPECT_EQ(status, -9);
    EXPECT_EQ(PutRoutingTable(SWITCH_PE, 0xFF, 1, &entry), -9);
    fabric.ClearTrace();
    // An empty table returns success before any register is touched, even on a switch that would
    // refuse a filled one.
    EXPECT_EQ(PutRoutingTable(SWITCH_PE, 0xFF, 0, nullptr), 0);
    EXPECT_TRUE(fabric.Trace().empty());
}

TEST_F(FabricTest, RoutingTableWithoutMemory)
{
    Load(Fabric("0x10000108").c_str());
    // The switch itself has a usable table here, so the status can only come from the refused
    // entry memory.
    TWFM_State().pfnAllocRouteEntries = [](uint32_t) -> RouteEntry* { return nullptr; };
    int32_t status = 0;
    ReadTable(&status);
    EXPECT_EQ(status, -14);
}
