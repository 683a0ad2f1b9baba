// The simulated fabric: description parsing, packets routed by hop count and destination ID, responses
// returned by the host's ID, and the standard register behaviours.
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "RioRegisters.h"

#include <gtest/gtest.h>

namespace
{
// host - s1 (port 0) ; s1 port 2 - s2 port 1 ; s2 port 3 - ep (base ID 7).
const char* const kChain = R"(
# two switches in a row
pe host device=0x0001 vendor=0x006A ports=1 host reg.60=0x00000000
pe s1 device=0x0500 vendor=0x1234 ports=4 switch
pe s2 device=0x0501 vendor=0x1234 ports=4 switch
pe ep device=0x0002 vendor=0x1234 asmid=0x10 asmvendor=0x38 reg.60=0x00070007   # an endpoint
link host:0 s1:0
link s1:2 s2:1 speed=5000
link s2:3 ep:0
)";

class SimFabricTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CFabricParser::Parse(kChain, fabric, error)) << error;
    }
    int32_t Read(uint32_t dest, uint8_t hop, uint32_t offset, uint32_t& value)
    {
        return fabric.MaintRead(0, dest, hop, offset, &value, 1, 4, 4, false);
    }
    int32_t Write(uint32_t dest, uint8_t hop, uint32_t offset, uint32_t value)
    {
        return fabric.MaintWrite(0, dest, hop, offset, &value, 1, 4, 4, false);
    }
    // Routes to the endpoint (7) and back to the host (ID 0) through both switches.
    void RouteBothWays()
    {
        fabric.PE(1).SetRoute(7, 2);
        fabric.PE(2).SetRoute(7, 3);
        fabric.PE(2).SetRoute(0, 1);
        fabric.PE(1).SetRoute(0, 0);
    }
    CSimFabric fabric;
};
} // namespace

TEST_F(SimFabricTest, DescriptionBuildsPEsAndLinks)
{
    ASSERT_EQ(fabric.NumPEs(), 4u);
    EXPECT_EQ(fabric.FindPE("s2"), 2u);
    EXPECT_EQ(fabric.Partner(1, 2), std::make_pair(2u, 1u));
    EXPECT_EQ(fabric.PE(1).Port(2).ulSpeedMHz, 5000u);
    EXPECT_FALSE(fabric.Partner(1, 3));
    EXPECT_EQ(fabric.PE(3).Read(RioReg::AssemblyIdentity, 0), 0x00100038u);
}

TEST(FabricParserTest, RejectsBadDescriptionsNamingTheLine)
{
    const std::pair<const char*, const char*> bad[] = {
        {"pe a device=1 vendor=1\npe a device=2 vendor=1\n", "line 2"},
        {"pe a device=0x10000 vendor=1\n", "bad PE field 'device=0x10000'"},
        {"pe a ports=300\n", "bad PE field"},
        {"pe a ports=256\n", "bad PE field"}, // more than the port count field holds
        {"pe a reg.61=1\n", "bad PE field"},
        {"pe a\nlink a:0 b:0\n", "line 2: a link joins"},
        {"pe a ports=2\nlink a:0 a:0\n", "already"},
        {"pe a ports=2\npe b\nlink a:0 b:0 speed=fast\n", "bad link field"},
        {"switch a\n", "unknown keyword"},
        {"pe a/b\n", "line 1"},
    };
    for (const auto& [text, message] : bad)
    {
        CSimFabric fabric;
        std::string error;
        EXPECT_FALSE(CFabricParser::Parse(text, fabric, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(FabricParserTest, LargestSwitchShowsItsPortCount)
{
    CSimFabric fabric;
    std::string error;
    ASSERT_TRUE(CFabricParser::Parse("pe big ports=255 switch\n", fabric, error)) << error;
    EXPECT_EQ(fabric.PE(0).Read(RioReg::SwitchPortInformation, 7), 0xFF07u);
}

TEST_F(SimFabricTest, RequestsTravelByHopCountAndDestinationID)
{
    RouteBothWays();
    uint32_t value = 0;
    ASSERT_EQ(Read(0xFF, 0, RioReg::DeviceIdentity, value), 0);
    EXPECT_EQ(value, 0x05001234u);
    // The probe ID FFh reaches s2 through s1's table only once s1 routes it.
    EXPECT_EQ(Read(0xFF, 1, RioReg::DeviceIdentity, value), CSimFabric::kLostPacketStatus);
    fabric.PE(1).SetRoute(0xFF, 2);
    ASSERT_EQ(Read(0xFF, 1, RioReg::DeviceIdentity, value), 0);
    EXPECT_EQ(value, 0x05011234u);
    ASSERT_EQ(Read(7, 2, RioReg::DeviceIdentity, value), 0);
    EXPECT_EQ(value, 0x00021234u);
    EXPECT_EQ(Read(8, 2, RioReg::DeviceIdentity, value), CSimFabric::kLostPacketStatus); // not its ID
    ASSERT_EQ(Read(0xFFFFFFFF, 0, RioReg::DeviceIdentity, value), 0);
    EXPECT_EQ(value, 0x0001006Au);
}

TEST_F(SimFabricTest, ResponsesNeedARouteBackToTheHostID)
{
    RouteBothWays();
    uint32_t value = 0;
    ASSERT_EQ(Read(7, 2, RioReg::BaseDeviceID, value), 0);
    // The host takes ID 3: s2 has no route for 3, so the response is lost though the request arrived.
    ASSERT_EQ(Write(0xFFFFFFFF, 0, RioReg::BaseDeviceID, 0x00030003), 0);
    EXPECT_EQ(Write(7, 2, RioReg::ComponentTag, 0x1234), CSimFabric::kLostPacketStatus);
    EXPECT_EQ(fabric.PE(3).Read(RioReg::ComponentTag, 0), 0x1234u);
    fabric.PE(2).SetRoute(3, 1);
    fabric.PE(1).SetRoute(3, 0);
    EXPECT_EQ(Read(7, 2, RioReg::ComponentTag, value), 0);
    fabric.SetLenientResponses(true);
    fabric.PE(2).SetRoute(3, 0xFF);
    EXPECT_EQ(Read(7, 2, RioReg::ComponentTag, value), 0);
}

TEST_F(SimFabricTest, UntrainedLinksAndSilentPEsLosePackets)
{
    RouteBothWays();
    uint32_t value = 0;
    fabric.SetLinkTrained(2, 3, false);
    EXPECT_EQ(fabric.PE(3).Read(RioReg::EfPortRegister(0x100, RioReg::EfPortErrorStatus, 0), 0),
              RioReg::ErrStsPortUninitialised);
    EXPECT_EQ(Read(7, 2, 0, value), CSimFabric::kLostPacketStatus);
    fabric.SetLinkTrained(2, 3, true);
    fabric.PE(3).SetSilent(true);
    fabric.SetLostPacketStatus(-310);
    EXPECT_EQ(Read(7, 2, 0, value), -310);
    ASSERT_FALSE(fabric.Trace().empty());
    EXPECT_EQ(fabric.Trace().back().lPE, -1);
}

TEST_F(SimFabricTest, SwitchPortInformationShowsTheIngressPort)
{
    RouteBothWays();
    fabric.PE(1).SetRoute(0xFF, 2);
    uint32_t value = 0;
    ASSERT_EQ(Read(0xFF, 0, RioReg::SwitchPortInformation, value), 0);
    EXPECT_EQ(value, 0x0400u);
    ASSERT_EQ(Read(0xFF, 1, RioReg::SwitchPortInformation, value), 0);
    EXPECT_EQ(value, 0x0401u);
}

TEST_F(SimFabricTest, LockIsTakenWhenFreeAndFreedOnlyByItsHolder)
{
    CSimPE& pe = fabric.PE(1);
    const std::pair<uint32_t, uint16_t> steps[] = {
        {0x0005, 0x0005}, {0x0009, 0x0005}, {0x0005, 0xFFFF}, {0x0009, 0x0009}};
    for (const auto& [written, holder] : steps)
    {
        pe.Write(RioReg::HostBaseDeviceIDLock, written, 0);
        EXPECT_EQ(pe.Read(RioReg::HostBaseDeviceIDLock, 0), holder) << written;
    }
}

TEST_F(SimFabricTest, ErrorBitsClearOnWritingOneExceptStuckAndStateBits)
{
    SimPortState& port = fabric.PE(1).Port(2);
    port.ulLatchedErrors = 0x07120214 | 0x00000008;
    port.ulStuckErrors = 0x00000004;
    const uint32_t offset = RioReg::EfPortRegister(0x100, RioReg::EfPortErrorStatus, 2);
    fabric.PE(1).Write(offset, 0xFFFFFFFF, 0);
    EXPECT_EQ(fabric.PE(1).Read(offset, 0), 0x00000004u | 0x00000008u | RioReg::ErrStsPortOK);
}

TEST_F(SimFabricTest, NarrowWriteClearsErrorBitsOfItsOwnBytesOnly)
{
    SimPortState& port = fabric.PE(1).Port(2);
    port.ulLatchedErrors = 0x02020204;
    const uint32_t offset = RioReg::EfPortRegister(0x100, RioReg::EfPortErrorStatus, 2);
    const uint32_t lowByte = 0xFF, highHalf = 0x0000;
    ASSERT_EQ(fabric.MaintWrite(0, 0xFF, 0, offset + 3, &lowByte, 1, 1, 1, false), 0);
    ASSERT_EQ(fabric.MaintWrite(0, 0xFF, 0, offset, &highHalf, 1, 2, 2, false), 0);
    EXPECT_EQ(port.ulLatchedErrors, 0x02020200u);
}

TEST_F(SimFabricTest, RouteConfigurationRegistersInBothForms)
{
    const uint32_t pair[2] = {0x12, 3};
    ASSERT_EQ(fabric.MaintWrite(0, 0xFF, 0, RioReg::RouteConfigDestIDSelect, pair, 2, 4, 4, false), 0);
    EXPECT_EQ(fabric.PE(1).RoutePort(0x12), 3);
    const uint32_t packed[2] = {0x80000010, 0x01FF0203};
    ASSERT_EQ(fabric.MaintWrite(0, 0xFF, 0, RioReg::RouteConfigDestIDSelect, packed, 2, 4, 4, false), 0);
    EXPECT_EQ(fabric.PE(1).RoutePort(0x10), 3);
    EXPECT_EQ(fabric.PE(1).RoutePort(0x11), 2);
    EXPECT_EQ(fabric.PE(1).RoutePort(0x12), -1); // FFh: not routed
    EXPECT_EQ(fabric.PE(1).RoutePort(0x13), 1);
    // Beyond the table the default port decides.
    EXPECT_EQ(fabric.PE(1).RoutePort(0x100), -1);
    fabric.PE(1).Write(RioReg::RouteDefaultPort, 2, 0);
    EXPECT_EQ(fabric.PE(1).RoutePort(0x100), 2);
}

TEST_F(SimFabricTest, BlockAccessesWithStrideAndWordSize)
{
    fabric.PE(1).Write(0x1000, 0x11223344, 0);
    fabric.PE(1).Write(0x1004, 0x55667788, 0);
    uint32_t words[2] = {};
    ASSERT_EQ(fabric.MaintRead(0, 0xFF, 0, 0x1000, words, 2, 4, 4, false), 0);
    EXPECT_EQ(words[1], 0x55667788u);
    ASSERT_EQ(fabric.MaintRead(0, 0xFF, 0, 0x1000, words, 2, 4, 0, false), 0);
    EXPECT_EQ(words[1], 0x11223344u);
    uint32_t halves[2] = {};
    ASSERT_EQ(fabric.MaintRead(0, 0xFF, 0, 0x1000, halves, 2, 2, 2, false), 0);
    EXPECT_EQ(halves[0], 0x1122u);
    EXPECT_EQ(halves[1], 0x3344u);
    const uint32_t byte = 0xAB;
    ASSERT_EQ(fabric.MaintWrite(0, 0xFF, 0, 0x1005, &byte, 1, 1, 1, false), 0);
    EXPECT_EQ(fabric.PE(1).Read(0x1004, 0), 0x55AB7788u);
    EXPECT_EQ(fabric.MaintRead(0, 0xFF, 0, 0x1000, words, 1, 3, 4, false), -39);
    // A word that would straddle two registers is refused.
    EXPECT_EQ(fabric.MaintRead(0, 0xFF, 0, 0x1003, halves, 1, 2, 2, false), -39);
    EXPECT_EQ(fabric.MaintRead(0, 0xFF, 0, 0x1002, words, 1, 4, 4, false), -39);
    EXPECT_EQ(fabric.MaintRead(0, 0xFF, 0, 0x1000, halves, 2, 2, 1, false), -39);
}

TEST_F(SimFabricTest, InjectedStatusFailsTheNextRequests)
{
    uint32_t value = 0;
    fabric.InjectStatus(-18, 2);
    EXPECT_EQ(Read(0xFF, 0, 0, value), -18);
    EXPECT_EQ(Read(0xFF, 0, 0, value), -18);
    EXPECT_EQ(Read(0xFF, 0, 0, value), 0);
}

// The trace keeps the recent accesses only, within its limit, and counts all of them; with no limit
// it keeps none.
TEST_F(SimFabricTest, TraceKeepsTheRecentAccessesWithinItsLimit)
{
    fabric.SetTraceLimit(100);
    uint32_t value = 0;
    for (uint32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(Write(0xFF, 0, 0x100 + 4 * (i % 16), i), 0);
    EXPECT_EQ(fabric.AccessCount(), 1000u);
    ASSERT_GE(fabric.Trace().size(), 50u);
    ASSERT_LE(fabric.Trace().size(), 100u);
    EXPECT_EQ(fabric.Trace().back().ulValue, 999u);
    EXPECT_EQ(fabric.Trace().front().ulValue, 1000 - fabric.Trace().size());
    fabric.SetTraceLimit(0);
    EXPECT_TRUE(fabric.Trace().empty());
    ASSERT_EQ(Read(0xFF, 0, 0x100, value), 0);
    EXPECT_TRUE(fabric.Trace().empty());
    EXPECT_EQ(fabric.AccessCount(), 1001u);
}

TEST(FabricMaintTargetTest, ProbeTargetReachesPEsBehindTheHost)
{
    auto fabric = std::make_shared<CSimFabric>();
    std::string error;
    ASSERT_TRUE(CFabricParser::Parse(kChain, *fabric, error)) << error;
    CFabricMaintTarget target(fabric);
    uint32_t value = 0;
    ASSERT_EQ(target.Read({0, 0xFF, 0}, RioReg::DeviceIdentity, 4, value), 0);
    EXPECT_EQ(value, 0x05001234u);
    ASSERT_EQ(target.Write({0, 0xFF, 0}, RioReg::ComponentTag, 4, 0xCAFE0001), 0);
    EXPECT_EQ(target.WithFabric([](CSimFabric& f) { return f.PE(1).Read(RioReg::ComponentTag, 0); }),
              0xCAFE0001u);
    EXPECT_EQ(target.Read({0, 0xFF, 1}, RioReg::DeviceIdentity, 4, value), CSimFabric::kLostPacketStatus);
    ASSERT_EQ(target.Read({0, 0xFF, 0}, RioReg::DeviceIdentity, 2, value), 0);
    EXPECT_EQ(value, 0x0500u);
}
