// The switch families' records against their simulated devices: route entries, tables, lane speeds,
// the default port, port control and ackID re-synchronisation.
#include "CpsRegisters.h"
#include "DiscoveryFixture.h"
#include "FrameworkStatusCodes.h"
#include "HalDispatch.h"

namespace
{
// A switch at hop 0 behind the host, with an endpoint on port 12 and one on port 5.
std::string OneSwitch(const char* pszSwitch, const char* pszExtra = "")
{
    // The switch is the second PE line and is therefore fabric.PE(1) throughout. Its port 0 leads
    // to the host. Ports 0 and 12 run at 2500, while port 5 names no speed and takes the default,
    // which the speed cases see as 3125.
    return std::string("pe host device=0x80AB vendor=0x0038 ports=1 host\npe sw ") + pszSwitch +
           " ports=16 switch " + pszExtra +
           "\npe e1 device=1 vendor=0x006A\npe e2 device=1 vendor=0x006A\nlink host:0 sw:0 speed=2500\n"
           "link sw:12 e1:0 speed=2500\nlink sw:5 e2:0\n";
}

// Expands to the five leading arguments that the HAL calls share. It has to be a macro, because a
// function could not supply several arguments at once.
#define SW(vendor, device) vendor, device, 0, 0xFF, 0

// One route passed to RouteAddEntry, the status expected, the raw word in the device and the
// values RouteGetEntry returns. The values read back can differ from those written: an unrouted
// entry goes in with port 0 and comes back from a 0x035A with port 0x1F.
struct CpsEntryCase
{
    uint16_t wDevice;
    uint16_t wID;
    uint32_t ulType;
    uint8_t ucPort;
    uint32_t ulSpecial;
    int32_t lStatus;
    uint32_t ulRaw; // the entry word the table holds afterwards
    uint32_t ulTypeBack;
    uint8_t ucPortBack;
    uint32_t ulSpecialBack;
};

// The raw word carries the type in its upper bits and the port in its lower ones, so multicast
// with 3 becomes 0x43 and special with port 1 becomes 0x81. In the last row ID 0x0034 has no upper
// byte, so the upper-port type is refused and the entry stays 0xDF. ID 0x1234 takes the same type.
const CpsEntryCase kCpsEntries[] = {
    {0x035A, 0x10, eTWFM_RouteTypePort, 5, 0, 0, 0x05, eTWFM_RouteTypePort, 5, 0},
    {0x035A, 0x11, eTWFM_RouteTypeMCast, 3, 0, 0, 0x43, eTWFM_RouteTypeMCast, 3, 0},
    {0x035A, 0x12, eTWFM_RouteTypeSpecial, 1, 2, 0, 0x81, eTWFM_RouteTypeSpecial, 1, 2},
    {0x035A, 0x13, eTWFM_RouteTypeUnrouted, 0, 0, 0, 0xDF, eTWFM_RouteTypeUnrouted, 0x1F, 0},
    {0x035A, 0x14, eTWFM_RouteTypeDefault, 0, 0, 0, 0xDE, eTWFM_RouteTypeDefault, 0x1E, 0},
    {0x0374, 0x10, eTWFM_RouteTypePort, 7, 0, 0, 0x07, eTWFM_RouteTypePort, 7, 0},
    {0x0374, 0x11, eTWFM_RouteTypeUndefined, 0, 0x99, 0, 0x99, eTWFM_RouteTypeUndefined, 0x99, 0x99},
    {0x0374, 0x12, eTWFM_RouteTypeUndefined, 0, 0xDD, 0, 0xDD, eTWFM_RouteTypeUndefined, 0xDD, 0xDD},
    {0x0374, 0x1234, kCpsRouteTypeUpperPort, 4, 0, 0, 0x04, kCpsRouteTypeUpperPort, 4, 0},
    {0x0374, 0x1200, eTWFM_RouteTypeUndefined, 0, 0xDD, 0, 0xDD, eTWFM_RouteTypeSpecial, 0xDD, 0xDD},
    {0x0374, 0x0034, kCpsRouteTypeUpperPort, 4, 0, TWFM_ERR_DRIVER_PARAMETER, 0xDF, eTWFM_RouteTypeUnrouted,
     0xDF, 0},
};
} // namespace

class CpsEntryTest : public DiscoveryTest, public ::testing::WithParamInterface<CpsEntryCase>
{
};

// Checks the raw word in the simulated device between the write and the read, so an encoder and a
// decoder that are wrong in the same way cannot hide each other.
TEST_P(CpsEntryTest, EncodesAndDecodes)
{
    const CpsEntryCase& c = GetParam();
    char device[40];
    std::snprintf(device, sizeof device, "device=0x%04X vendor=0x0038", c.wDevice);
    Load(OneSwitch(device).c_str());
    const uint8_t table = 3;
    // An expectation rather than an assertion, because the refused row must go on to show that its
    // entry was left unchanged.
    EXPECT_EQ(RouteAddEntry(SW(0x0038, c.wDevice), table, c.wID, c.ucPort, c.ulType, c.ulSpecial), c.lStatus);
    const auto* cps = dynamic_cast<const CSimCpsSwitch*>(fabric.PE(1).Family());
    EXPECT_EQ(cps->Entry(table, CpsTableIndex(c.wID)), c.ulRaw);
    uint8_t port = 0;
    uint32_t type = 0, special = 0;
    ASSERT_EQ(RouteGetEntry(SW(0x0038, c.wDevice), table, c.wID, &port, &type, &special), 0);
    EXPECT_EQ(type, c.ulTypeBack);
    // The special value is not compared for an unrouted entry read from a 0x035A; for the 0x0374
    // it is compared for every type.
    if (c.wDevice == 0x0374 || type != eTWFM_RouteTypeUnrouted)
    {
        EXPECT_EQ(special, c.ulSpecialBack);
    }
    EXPECT_EQ(cps->Entry(table + 1, CpsTableIndex(c.wID)), 0xDFu); // other tables untouched
}

INSTANTIATE_TEST_SUITE_P(Cps, CpsEntryTest, ::testing::ValuesIn(kCpsEntries));

// A table read leaves out the IDs that go to the default port or are discarded.
TEST_F(DiscoveryTest, CpsTableReadDropsDefaultAndDiscard)
{
    Load(OneSwitch("device=0x035C vendor=0x0038").c_str());
    const RouteEntry entries[] = {{1, 2, eTWFM_RouteTypePort, 0},
                                  {2, 0, eTWFM_RouteTypeDefault, 0},
                                  {3, 0, eTWFM_RouteTypeUnrouted, 0},
                                  {4, 1, eTWFM_RouteTypeMCast, 0}};
    // All four entries are written, but only IDs 1 and 4 come back, in ID order. The table read
    // therefore returns fewer entries than were put in.
    ASSERT_EQ(PutRoutingTable(SW(0x0038, 0x035C), 6, 4, entries), 0);
    uint32_t count = 0;
    RouteEntry* read = nullptr;
    ASSERT_EQ(GetRoutingTable(SW(0x0038, 0x035C), 6, &count, &read), 0);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(read[0].wDestID, 1);
    EXPECT_EQ(read[0].ucPort, 2);
    EXPECT_EQ(read[1].wDestID, 4);
    EXPECT_EQ(read[1].ulType, uint32_t{eTWFM_RouteTypeMCast});
    TWFM_FreeRouteEntries(read);
    // A missing table changes nothing on the device.
    EXPECT_EQ(PutRoutingTable(SW(0x0038, 0x035C), 6, 0, nullptr), 0);
    ASSERT_EQ(GetRoutingTable(SW(0x0038, 0x035C), 6, &count, &read), 0);
    EXPECT_EQ(count, 2u);
    TWFM_FreeRouteEntries(read);
}

struct LaneSpeedCase
{
    const char* name;
    const char* pszSwitch;
    const char* pszExtra;
    uint8_t ucPort;
    uint32_t ulMHz;
    int32_t lStatus;
    // The speed read back after the call. A refused change must leave the old speed, and a port
    // outside the configuration reads 0.
    uint32_t ulSpeedAfter;
};

// TWFM_ERR_INVALID_PARAMETER marks a rate the family does not have, such as 3000, or 5000 on the
// 0x035B. TWFM_ERR_NOT_SUPPORTED marks a rate that cannot be applied to that port. Port 4 is
// refused because its neighbour 5 is linked at 3125, while port 12 of the Tsi578 is free to change
// because port 13 has no link.
const LaneSpeedCase kSpeeds[] = {
    // CPS1848 with quad 0 in mode 1: ports 0 and 12 share PLL 0; port 13 is not in the configuration.
    {"Gen2SamePllClass", "device=0x0374 vendor=0x0038", "reg.F20200=1", 0, 5000, 0, 5000},
    {"Gen2PllPeerTrained", "device=0x0374 vendor=0x0038", "reg.F20200=1", 0, 3125, TWFM_ERR_NOT_SUPPORTED,
     2500},
    {"Gen2OutsideQuads", "device=0x0374 vendor=0x0038", "reg.F20200=0", 13, 2500, TWFM_ERR_NOT_SUPPORTED, 0},
    {"Gen2NotASpeed", "device=0x0374 vendor=0x0038", "", 0, 3000, TWFM_ERR_INVALID_PARAMETER, 2500},
    {"Gen1SinglePortQuad", "device=0x035B vendor=0x0038", "", 12, 1250, 0, 1250},
    {"Gen1QuadPeerTrained", "device=0x035B vendor=0x0038", "", 4, 1250, TWFM_ERR_NOT_SUPPORTED, 3125},
    {"Gen1NoFiveGig", "device=0x035B vendor=0x0038", "", 12, 5000, TWFM_ERR_INVALID_PARAMETER, 2500},
    {"Tsi578PairPartnerTrained", "device=0x0578 vendor=0x000D", "", 4, 1250, TWFM_ERR_NOT_SUPPORTED, 3125},
    {"Tsi578Port0Fixed", "device=0x0578 vendor=0x000D", "", 0, 1250, TWFM_ERR_NOT_SUPPORTED, 2500},
    {"Tsi578FreePair", "device=0x0578 vendor=0x000D", "", 12, 1250, 0, 1250},
    {"Tsi577NeverChanges", "device=0x0577 vendor=0x000D", "", 12, 1250, TWFM_ERR_NOT_SUPPORTED, 2500},
};

class SwitchSpeedTest : public DiscoveryTest, public ::testing::WithParamInterface<LaneSpeedCase>
{
};

TEST_P(SwitchSpeedTest, SetsOrRefusesTheLaneSpeed)
{
    const LaneSpeedCase& c = GetParam();
    Load(OneSwitch(c.pszSwitch, c.pszExtra).c_str());
    // Vendor and device come from the simulated switch's configuration, so a case has to name them
    // only once, in its description string.
    const SimPEConfig& sw = fabric.PE(1).Config();
    EXPECT_EQ(SetPortSpeedMHz(SW(sw.wVendorID, sw.wDeviceID), c.ucPort, c.ulMHz), c.lStatus);
    uint32_t mhz = 0;
    GetPortSpeedMHz(SW(sw.wVendorID, sw.wDeviceID), c.ucPort, &mhz);
    EXPECT_EQ(mhz, c.ulSpeedAfter);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SwitchSpeedTest, ::testing::ValuesIn(kSpeeds),
                         [](const ::testing::TestParamInfo<LaneSpeedCase>& info) { return info.param.name; });

// The Gen2 lane rate field holds 0, 5 or 10 (register bits 4:1); the disable bit is set around the change.
TEST_F(DiscoveryTest, Gen2SpeedChangeWritesLaneRateField)
{
    Load(OneSwitch("device=0x0374 vendor=0x0038", "reg.F20200=1").c_str());
    ASSERT_EQ(SetPortSpeedMHz(SW(0x0038, 0x0374), 0, 5000), 0);
    // Rate value 10 shifted left by one is 0x14, for 5000; value 5 gives 0x0A, for 2500. Lanes 0
    // and 1 belong to port 0 and must both change, while lane 2 serves port 12 and must keep its
    // rate.
    EXPECT_EQ(fabric.PE(1).Read(CpsReg::Gen2Lane(0), 0) & CpsReg::Gen2LaneRateMask, 0x14u);
    EXPECT_EQ(fabric.PE(1).Read(CpsReg::Gen2Lane(1), 0) & CpsReg::Gen2LaneRateMask, 0x14u);
    EXPECT_EQ(fabric.PE(1).Read(CpsReg::Gen2Lane(2), 0) & CpsReg::Gen2LaneRateMask, 0x0Au); // port 12, 2500
    EXPECT_EQ(fabric.PE(1).Read(0x15C, 0) & CpsReg::CtlPortDisable, 0u);
    // The waits of the speed change are summed on the fixture's clock, so adding, dropping or
    // resizing a delay shows up here.
    EXPECT_EQ(clock.SleptMs(), 75u);
}

TEST_F(DiscoveryTest, Tsi57xRoutesStopAt1FFh)
{
    Load(OneSwitch("device=0x0578 vendor=0x000D").c_str());
    uint8_t port = 0;
    uint32_t type = 0, special = 0;
    EXPECT_EQ(RouteAddEntry(SW(0x000D, 0x0578), 3, 0x200, 1, eTWFM_RouteTypePort, 0),
              TWFM_ERR_ROUTING_UNSUPPORTED);
    EXPECT_EQ(RouteGetEntry(SW(0x000D, 0x0578), 3, 0x200, &port, &type, &special),
              TWFM_ERR_ROUTING_UNSUPPORTED);
    // 0x1FF is the last ID accepted. One higher is refused for writing and for reading alike.
    ASSERT_EQ(RouteAddEntry(SW(0x000D, 0x0578), 3, 0x1FF, 1, eTWFM_RouteTypePort, 0), 0);
    ASSERT_EQ(RouteGetEntry(SW(0x000D, 0x0578), 3, 0x1FF, &port, &type, &special), 0);
    EXPECT_EQ(port, 1);
    EXPECT_EQ(type, uint32_t{eTWFM_RouteTypePort});
}

// Whole per-port tables move through the auto-incrementing select; the shared table through 70h/74h.
TEST_F(DiscoveryTest, Tsi57xTablesRoundTrip)
{
    Load(OneSwitch("device=0x0568 vendor=0x000D").c_str());
    const RouteEntry entries[] = {{0, 3, eTWFM_RouteTypePort, 0}, {0x1FE, 7, eTWFM_RouteTypePort, 0}};
    // Table 9 is a port's own table and 0xFF the shared one, so the same two routes pass through
    // both access paths.
    for (uint8_t table : {uint8_t{9}, uint8_t{0xFF}})
    {
        ASSERT_EQ(PutRoutingTable(SW(0x000D, 0x0568), table, 2, entries), 0);
        uint32_t count = 0;
        RouteEntry* read = nullptr;
        ASSERT_EQ(GetRoutingTable(SW(0x000D, 0x0568), table, &count, &read), 0);
        ASSERT_EQ(count, 2u) << int(table);
        EXPECT_EQ(read[1].wDestID, 0x1FE);
        EXPECT_EQ(read[1].ucPort, 7);
        TWFM_FreeRouteEntries(read);
    }
    // Table 2 was never addressed by itself. It holds port 7 because the write to table 0xFF
    // reached it.
    EXPECT_EQ(dynamic_cast<const CSimTsi57xSwitch*>(fabric.PE(1).Family())->Entry(2, 0x1FE), 7);
}

struct Tsi57xControlCase
{
    uint16_t wDevice;
    bool bDefaultPort;
    // The request is 0x8000000A. The 0564 and 0568 answer with 0x80000002, as they do not deliver
    // bit 3.
    uint32_t ulMaskOut; // of a request for bits 31, 3 and 1
};

const Tsi57xControlCase kControls[] = {
    {0x0564, true, 0x80000002},  {0x0568, true, 0x80000002},  {0x0574, false, 0x8000000A},
    {0x0575, false, 0x8000000A}, {0x0578, false, 0x8000000A},
};

class Tsi57xRecordTest : public DiscoveryTest, public ::testing::WithParamInterface<Tsi57xControlCase>
{
};

TEST_P(Tsi57xRecordTest, DefaultPortAndPortControlByDevice)
{
    const Tsi57xControlCase& c = GetParam();
    char device[40];
    std::snprintf(device, sizeof device, "device=0x%04X vendor=0x000D", c.wDevice);
    Load(OneSwitch(device).c_str());
    // The Tsi564 pair keeps its default port at 7Ch; the others use the standard 78h.
    uint8_t port = 0;
    ASSERT_EQ(SetDefaultPort(SW(0x000D, c.wDevice), 4), 0);
    ASSERT_EQ(GetDefaultPort(SW(0x000D, c.wDevice), &port), 0);
    EXPECT_EQ(port, 4);
    // DefaultPort() shows the standard register. On the 0564 and 0568 it keeps 0xFF, which proves
    // that the value 4 went elsewhere even though set and get agree.
    EXPECT_EQ(fabric.PE(1).DefaultPort(), c.bDefaultPort ? 0xFFu : 4u);
    // The mask works both ways: it names the fields wanted on entry and the fields delivered on
    // return.
    uint32_t mask = 0x8000000A;
    RioPortControl fields{};
    ASSERT_EQ(GetPortControl(SW(0x000D, c.wDevice), 5, &mask, &fields), 0);
    EXPECT_EQ(mask, c.ulMaskOut);
}

INSTANTIATE_TEST_SUITE_P(Tsi57x, Tsi57xRecordTest, ::testing::ValuesIn(kControls));

TEST_F(DiscoveryTest, Tsi57xResyncOnlyWhenOutOfStep)
{
    Load(OneSwitch("device=0x0578 vendor=0x000D").c_str());
    // Right after loading, the ackIDs of port 5 are in step, so the call has nothing to repair and
    // reports -18.
    EXPECT_EQ(ResyncAckIDs(SW(0x000D, 0x0578), 5), -18);
    fabric.PE(1).Port(5).ulAckIDStatus = 0x00000102; // outstanding 1, outbound 2
    fabric.ClearTrace();
    EXPECT_EQ(ResyncAckIDs(SW(0x000D, 0x0578), 5), 0);
    const std::vector<std::string> writes = Accesses();
    // Only the presence of the three writes is checked, not their order. 1E8 and 1F8 are port 5's
    // own registers, as each port takes 0x20 bytes: 0x148 + 5 * 0x20 = 0x1E8.
    for (const char* w : {"W 1E8=80000000", "W 13514=40FC8000", "W 1F8=FFFFFFFF"})
        EXPECT_NE(std::find(writes.begin(), writes.end(), w), writes.end()) << w;
    EXPECT_EQ(fabric.PE(1).Port(5).ulAckIDStatus & 0x1F1F, 0u);
}

TEST_F(DiscoveryTest, Tsi500RoutesPerPortNibbles)
{
    Load(OneSwitch("device=0x0500 vendor=0x000D").c_str());
    EXPECT_EQ(IsPerPortRouting(0x000D, 0x0500), 1);
    // Each port has its own table on this device, so the shared table 0xFF is refused.
    EXPECT_EQ(RouteAddEntry(SW(0x000D, 0x0500), 0xFF, 9, 1, eTWFM_RouteTypePort, 0), TWFM_ERR_NOT_SUPPORTED);
    ASSERT_EQ(RouteAddEntry(SW(0x000D, 0x0500), 2, 9, 5, eTWFM_RouteTypePort, 0), 0);
    // Each ID takes four bits and each word holds eight IDs. ID 9 is in the second word, hence the
    // + 4, as its second nibble from the bottom. The value 5 lands there and the other nibbles
    // stay 8.
    EXPECT_EQ(fabric.PE(1).Read(0x10A00 + 0x20000 * 2 + 4, 0), 0x88888858u);
    EXPECT_EQ(fabric.PE(1).RoutePort(9, false, 2), 5);
    uint32_t trained = 0;
    ASSERT_EQ(IsPortTrained(SW(0x000D, 0x0500), 5, &trained), 0);
    EXPECT_EQ(trained, 1u);
    ASSERT_EQ(IsPortTrained(SW(0x000D, 0x0500), 6, &trained), 0);
    EXPECT_EQ(trained, 0u);
}

// A Tsi574-family EEPROM list takes the routes as the register writes the switch replays at reset.
TEST_F(DiscoveryTest, Tsi57xEepromListTakesTheRoutes)
{
    Load(OneSwitch("device=0x0578 vendor=0x000D").c_str());
    // The list must be set up before routes are added; the two calls that follow then append to it
    // instead of starting over.
    ASSERT_EQ(EepromInit(SW(0x000D, 0x0578)), 0);
    const RouteEntry entries[] = {{0x21, 5, eTWFM_RouteTypePort, 0}, {0x22, 0, eTWFM_RouteTypeUnrouted, 0}};
    ASSERT_EQ(PutEepromRoutingTable(SW(0x000D, 0x0578), 3, 2, entries), 0);
    ASSERT_EQ(PutEepromRoutingTable(SW(0x000D, 0x0578), 0xFF, 1, entries), 0);
    const std::vector<uint8_t>& rom = dynamic_cast<CSimTsi57xSwitch*>(fabric.PE(1).Family())->I2c()->Eeprom();
    std::vector<uint32_t> words;
    // Rebuilds the first 11 words, 44 bytes, from the EEPROM with the highest byte first.
    for (size_t i = 0; i + 3 < 44; i += 4)
        words.push_back((uint32_t{rom[i]} << 24) | (rom[i + 1] << 16) | (rom[i + 2] << 8) | rom[i + 3]);
    // The upper half of the first word counts the register and value pairs, here 4. Each route
    // takes two pairs, one for the ID and one for the port: 11370/11374 for table 3 and 70/74 for
    // the shared table. The unrouted ID 0x22 adds no pair, and blank words follow the last one.
    EXPECT_EQ(words, (std::vector<uint32_t>{0x0004FFFF, 0x11370, 0x21, 0x11374, 5, 0x70, 0x21, 0x74, 5,
                                            0xFFFFFFFF, 0xFFFFFFFF}));
}

struct OtherSwitchCase
{
    const char* name;
    uint16_t wVendor;
    uint16_t wDevice;
    uint8_t ucTable;
    const char* pszMarker; // an access the family makes around the route write
};

const OtherSwitchCase kOtherSwitches[] = {
    {"PMC6352", 0x003B, 0x6352, 4, "W 1C000=00000000"}, // bit 5 of the port register cleared
    {"Vendor0001Dev0008", 0x0001, 0x0008, 2, "W 100E8=0004FACE"},
    {"IDT70K2000", 0x0038, 0x0310, 0xFF, "W 10070=00000000"},
};

class OtherSwitchTest : public DiscoveryTest, public ::testing::WithParamInterface<OtherSwitchCase>
{
};

// A route written through the family's own table layout reads back as written, and one table read
// finds it; the families' own registers are plain storage in the simulated device.
TEST_P(OtherSwitchTest, RouteRoundTrip)
{
    const OtherSwitchCase& c = GetParam();
    char device[48];
    std::snprintf(device, sizeof device, "device=0x%04X vendor=0x%04X", c.wDevice, c.wVendor);
    Load(OneSwitch(device).c_str());
    ASSERT_EQ(RouteAddEntry(SW(c.wVendor, c.wDevice), c.ucTable, 0x2A, 3, eTWFM_RouteTypePort, 0), 0);
    // Taken before the reads below, so that an access made by RouteGetEntry or GetRoutingTable
    // cannot stand in for the one expected from the write.
    const std::vector<std::string> accesses = Accesses();
    EXPECT_NE(std::find(accesses.begin(), accesses.end(), c.pszMarker), accesses.end())
        << ::testing::PrintToString(accesses);
    uint8_t port = 0;
    uint32_t type = 0, special = 0;
    ASSERT_EQ(RouteGetEntry(SW(c.wVendor, c.wDevice), c.ucTable, 0x2A, &port, &type, &special), 0);
    EXPECT_EQ(port, 3);
    EXPECT_EQ(type, uint32_t{eTWFM_RouteTypePort});
    uint32_t count = 0;
    RouteEntry* read = nullptr;
    ASSERT_EQ(GetRoutingTable(SW(c.wVendor, c.wDevice), c.ucTable, &count, &read), 0);
    bool found = false;
    // The route is searched for by ID because the number of entries in the table is not fixed by
    // this test.
    for (uint32_t i = 0; i < count; ++i)
        found = found || (read[i].wDestID == 0x2A && read[i].ucPort == 3);
    TWFM_FreeRouteEntries(read);
    EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(Others, OtherSwitchTest, ::testing::ValuesIn(kOtherSwitches),
                         [](const ::testing::TestParamInfo<OtherSwitchCase>& info)
                         { return info.param.name; });

struct WidthCase
{
    const char* name;
    uint16_t wVendor;
    uint16_t wDevice;
    uint32_t ulControl;
    // 0xFF stands for a value that is absent, as with the override when none is set in the control
    // word.
    uint8_t aucWidths[4]; // current width, current lane, initial width, override
    uint32_t ulPoweredDown;
    uint32_t ulPortType;
};

// Bits 31:30 give the port width, 29:27 the initialised width and 26:24 the override. In
// 0x48000000 these are 1, 1 and 0: a 4x port running 1x on lane 2 with no override. In 0x16000000
// they are 0, 2 and 6: running 4x and overridden to 4x.
const WidthCase kWidths[] = {
    {"Gen1Lane2", 0x0038, 0x035A, 0x48000000, {1, 2, 4, 0xFF}, 0, 1},       // 1x on lane 2 of a 4x port
    {"Gen1Override", 0x0038, 0x035A, 0x13000000, {4, 0, 1, 1}, 0, 1},       // 4x, override 3
    {"Gen2TwoLanes", 0x0038, 0x0374, 0x58000000, {2, 0, 0xFF, 0xFF}, 0, 1}, // initialised 2x
    {"Gen2Override4x", 0x0038, 0x0374, 0x16000000, {4, 0, 0xFF, 4}, 0, 1},
    {"Tsi578PoweredDown", 0x000D, 0x0578, 0x00000001, {0xFF, 0xFF, 0xFF, 0xFF}, 1, 1},
    {"Tsi500Parallel", 0x000D, 0x0500, 0x00600001, {0xFF, 0xFF, 0xFF, 0xFF}, 0, 2},
};

class PortWidthTest : public DiscoveryTest, public ::testing::WithParamInterface<WidthCase>
{
};

TEST_P(PortWidthTest, DecodesPortControl)
{
    const WidthCase& c = GetParam();
    char device[48];
    std::snprintf(device, sizeof device, "device=0x%04X vendor=0x%04X", c.wDevice, c.wVendor);
    Load(OneSwitch(device).c_str());
    // The control word is set directly in the simulated port, so each case controls the bits to be
    // decoded whatever the link's own state.
    fabric.PE(1).Port(5).ulControl = c.ulControl;
    uint8_t w[4] = {};
    // No case expects 9, so an output that the call fails to set cannot pass by accident.
    uint32_t down = 9, type = 9;
    ASSERT_EQ(GetPortWidth(SW(c.wVendor, c.wDevice), 5, &w[0], &w[1], &w[2], &w[3], &down, &type), 0);
    EXPECT_EQ(std::vector<uint8_t>(w, w + 4), std::vector<uint8_t>(c.aucWidths, c.aucWidths + 4));
    EXPECT_EQ(down, c.ulPoweredDown);
    EXPECT_EQ(type, c.ulPortType);
}

INSTANTIATE_TEST_SUITE_P(Widths, PortWidthTest, ::testing::ValuesIn(kWidths),
                         [](const ::testing::TestParamInfo<WidthCase>& info) { return info.param.name; });

// Port control delivers the fields asked for that the family knows, each shifted down from its top bit.
TEST_F(DiscoveryTest, PortControlFieldsByTopBit)
{
    Load(OneSwitch("device=0x0374 vendor=0x0038").c_str());
    fabric.PE(1).Port(5).ulControl = 0x5E60000A; // width 1, initialised 3, override 6, enables, bits 3 and 1
    // A field is requested by its highest bit. Bit 29 therefore stands for bits 29:27 and bit 26
    // for bits 26:24, while bit 0 is asked for to show that an unknown field is dropped from the
    // mask.
    uint32_t mask = (1u << 31) | (1u << 29) | (1u << 26) | (1u << 22) | (1u << 3) | (1u << 0);
    RioPortControl fields{};
    ASSERT_EQ(GetPortControl(SW(0x0038, 0x0374), 5, &mask, &fields), 0);
    EXPECT_EQ(mask, (1u << 31) | (1u << 29) | (1u << 26) | (1u << 22) | (1u << 3)); // no field at bit 0
    EXPECT_EQ(fields.aulFields[31], 1u);
    // Bits 29:27 of 0x5E60000A are 011, delivered as 3 rather than in their register position.
    // Bits 26:24 are 110 and arrive as 6 in the same way.
    EXPECT_EQ(fields.aulFields[29], 3u);
    EXPECT_EQ(fields.aulFields[26], 6u);
    EXPECT_EQ(fields.aulFields[22], 1u);
    EXPECT_EQ(fields.aulFields[3], 1u);
}
