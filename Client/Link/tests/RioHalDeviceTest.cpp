// The device operations of the target-access object, end to end: dispatcher, platform callbacks,
// probe protocol over TCP, simulated probe and the simulated fabric behind it.
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "HalRegistry.h"
#include "ManualClock.h"
#include "ProbeMessageType.h"
#include "RioRegisters.h"
#include "RoutePool.h"
#include "RoutingTable.h"
#include "SettingsStore.h"
#include "SimulatedProbeLink.h"
#include "StatusCodes.h"

#include <gtest/gtest.h>

namespace
{
// The probe's own device, a switch behind its port 0 and an endpoint with ID 5 behind switch port 3.
const char* const kFabric = R"(
pe host device=0x0001 vendor=0x006A host
pe sw device=0x0500 vendor=0x1234 ports=8 switch
pe ep device=0x0002 vendor=0x1234 reg.60=0x00050005
link host:0 sw:0
link sw:3 ep:0
)";

constexpr uint16_t kVendor = 0x1234;
constexpr uint16_t kSwitch = 0x0500;
constexpr uint32_t kProbeID = 0xFF;

class RioHalDevice : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_probe.StartWithFabric(kFabric, m_target)); }

    CRioHal& Hal() { return SimulatedProbeLink::Hal(); }
    template <typename Fn>
    auto Fabric(Fn fn)
    {
        return m_target->WithFabric(fn);
    }

    SimulatedProbeLink m_probe;
    std::shared_ptr<CFabricMaintTarget> m_target;
};
} // namespace

TEST_F(RioHalDevice, StandardOperationsReachTheFabricThroughTheProbe)
{
    uint32_t features = 0, hostPorts = 0;
    ASSERT_EQ(Hal().GetFeatures(0, kProbeID, 0, features), 0);
    EXPECT_EQ(features, 0x10000108u);
    ASSERT_EQ(Hal().GetNumLocalPorts(hostPorts), 0);
    EXPECT_EQ(hostPorts, 1u);
    ASSERT_EQ(Hal().SetComponentTag(0, kProbeID, 0, 0x5A5A0001), 0);
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.PE(1).Read(RioReg::ComponentTag, 0); }), 0x5A5A0001u);
    bool trained = false;
    ASSERT_EQ(Hal().IsPortTrained(kVendor, kSwitch, 0, kProbeID, 0, 3, trained), 0);
    EXPECT_TRUE(trained);
    EXPECT_EQ(Hal().IsPerPortRouting(kVendor, kSwitch), 0);
}

TEST_F(RioHalDevice, FrameworkStatusesComeBackAsApplicationStatuses)
{
    Fabric(
        [](CSimFabric& f)
        {
            f.PE(1).SetLockHolder(0x0020);
            f.ClearTrace();
            return 0;
        });
    CManualClock clock;
    uint16_t holder = 0;
    EXPECT_EQ(Hal().AcquireDeviceLock(kVendor, kSwitch, 0, kProbeID, 0, 0x0010, holder, 15, false),
              TW_ERR_FABRIC_HIGHER_HOST);
    EXPECT_EQ(holder, 0x0020);
    EXPECT_EQ(clock.SleptMs(), 15000u);
    const uint16_t tooLarge = 0x100;
    EXPECT_EQ(Hal().SetDeviceID(0, 0, 0, kProbeID, 0, &tooLarge, nullptr), TW_ERR_INVALID_PARAMETER);
    // No link answers on port 5: the framework's "Link request failed."
    EXPECT_EQ(Hal().SendLinkMaintRequest(kVendor, kSwitch, 0, kProbeID, 0, 5, 4, nullptr, nullptr),
              TW_ERR_LINK_STATUS);
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.Trace().size(); }), 2u * 16 + 4);
}

TEST_F(RioHalDevice, LinkFailureKeepsTheLinksOwnCode)
{
    // A reply of the wrong type is the link's "Incorrect response" (-15), which shares its number with
    // the framework's "Link request failed.".
    m_probe.Probe().Faults().Set(MSG_MAINT_READ, SimFault{.wrongType = true});
    uint32_t features = 0;
    EXPECT_EQ(Hal().GetFeatures(0, kProbeID, 0, features), TW_ERR_INCORRECT_RESPONSE);
    // A request the fabric loses: the probe driver's RapidIO error.
    EXPECT_EQ(Hal().GetFeatures(0, 5, 1, features), TW_ERR_DRV_RIO);
}

TEST_F(RioHalDevice, RequestsCarryTheDestinationIDSizeToTheFabric)
{
    // The endpoint's 16-bit ID is 1234h; the switch sends IDs beyond its table to the endpoint's port.
    Fabric(
        [](CSimFabric& f)
        {
            f.PE(2).Write(RioReg::BaseDeviceID, 0x00051234, 0);
            f.PE(1).Write(RioReg::RouteDefaultPort, 3, 0);
            f.SetLenientResponses(true);
            return 0;
        });
    // The size is the request's own, the framework's large-ID flag; the setting does not change it.
    uint16_t device = 0, vendor = 0;
    SetDefaultDestIDSize(8);
    Hal().SetUseLongDestIDs(true);
    EXPECT_EQ(Hal().GetDeviceAndVendor(0, 0x1234, 1, device, vendor), 0);
    EXPECT_EQ(device, 0x0002);
    SetDefaultDestIDSize(16);
    Hal().SetUseLongDestIDs(false);
    EXPECT_EQ(Hal().GetDeviceAndVendor(0, 0x1234, 1, device, vendor), TW_ERR_DRV_RIO);
    SetDefaultDestIDSize(8);
}

namespace
{
// A family whose routing table holds one entry of every route type.
int32_t EveryTypeTable(uint16_t, uint16_t, uint8_t, uint32_t, uint8_t, uint8_t, uint32_t* count,
                       RouteEntry** entries)
{
    *entries = TWFM_AllocRouteEntries(6);
    for (uint32_t type = 1; type <= 6; ++type)
        (*entries)[type - 1] = RouteEntry{static_cast<uint16_t>(type), 2, type, 7};
    *count = 6;
    return 0;
}
} // namespace

TEST_F(RioHalDevice, RoutingTablesRoundTripThroughTheSwitch)
{
    CRoutingTable written;
    written.SetRoute(3, 4, CRouteEntry::kPortRoute, 0, false);
    written.SetRoute(9, 1, CRouteEntry::kPortRoute, 0, false);
    written.SetRoute(12, 2, CRouteEntry::kMulticastRoute, 0, false);
    ASSERT_EQ(Hal().PutRoutingTable(kVendor, kSwitch, 0, kProbeID, 0, 0xFF, written, false), 0);
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.PE(1).RoutePort(9); }), 1);
    CRoutingTable read;
    read.SetRoute(200, 1, CRouteEntry::kPortRoute, 0, false); // emptied first
    ASSERT_EQ(Hal().GetRoutingTable(kVendor, kSwitch, 0, kProbeID, 0, 0xFF, read), 0);
    ASSERT_EQ(read.GetRouteCount(), 2); // the standard table holds port routes only
    EXPECT_EQ(read.EntryAt(0)->DestID, 3);
    EXPECT_EQ(read.EntryAt(1)->Port, 1);
    EXPECT_TRUE(read.IsModified());
    EXPECT_EQ(Hal().PutRoutingTable(kVendor, kSwitch, 0, kProbeID, 0, 0xFF, written, true),
              TW_ERR_NOT_SUPPORTED_FOR_PE);
    // Writing an empty table clears the switch's.
    ASSERT_EQ(Hal().PutRoutingTable(kVendor, kSwitch, 0, kProbeID, 0, 0xFF, CRoutingTable(), false), 0);
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.PE(1).RoutePort(9); }), -1);
}

TEST_F(RioHalDevice, RoutingTableKeepsPortMulticastAndSpecialRoutesOnly)
{
    static HalInterface family = []
    {
        HalInterface r{};
        r.ulIdentity = TWFM_IDENTITY(0x7777, 0x7777);
        r.HalGetRoutingTable = &EveryTypeTable;
        return r;
    }();
    if (!FindHalInterface(0x7777, 0x7777))
    {
        ASSERT_TRUE(RegisterHalInterface(&family));
    }
    CRoutingTable table;
    ASSERT_EQ(Hal().GetRoutingTable(0x7777, 0x7777, 0, kProbeID, 0, 0xFF, table), 0);
    ASSERT_EQ(table.GetRouteCount(), 3);
    int32_t type = 0, special = 0;
    EXPECT_TRUE(table.GetRoute(2, nullptr, nullptr, &type, &special));
    EXPECT_EQ(type, CRouteEntry::kSpecialRoute);
    EXPECT_EQ(special, 7);
}
