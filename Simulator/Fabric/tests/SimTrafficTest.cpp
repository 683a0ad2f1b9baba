// Traffic between endpoints on the manual clock, counted by the CPS and Tsi57x switches' performance
// counters: rates, clear-on-read against free-running counters, the Gen2 enable bit, priorities,
// counter set-up, wraps and drops when a link goes down.
#include "FabricParser.h"
#include "ManualClock.h"
#include "SimFabric.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// ep0 -- switch port 1, switch port 2 -- ep1 (ID 7), switch port 3 -- ep2 (ID 9).
std::string Fabric(const char* device, const char* vendor)
{
    return std::string("pe host device=0x0001 vendor=0x006A host\n") + "pe sw device=" + device +
           " vendor=" + vendor + " ports=8 switch\n" +
           "pe ep0 device=0x0001 vendor=0x006A reg.60=0x00050005\n"
           "pe ep1 device=0x0001 vendor=0x006A reg.60=0x00070007\n"
           "pe ep2 device=0x0001 vendor=0x006A reg.60=0x00090009\n"
           "link host:0 sw:0\nlink ep0:0 sw:1\nlink ep1:0 sw:2\nlink ep2:0 sw:3\n";
}

class SimTrafficTest : public ::testing::Test
{
protected:
    void Load(const char* device, const char* vendor)
    {
        std::string error;
        ASSERT_TRUE(CFabricParser::Parse(Fabric(device, vendor), fabric, error)) << error;
        for (auto [id, port] : {std::pair{7u, 2u}, std::pair{9u, 3u}})
        {
            fabric.PE(1).Write(0x70, id, 0);
            fabric.PE(1).Write(0x74, port, 0);
        }
    }
    uint32_t Switch(uint32_t offset)
    {
        fabric.AdvanceTraffic();
        return fabric.PE(1).Read(offset, 0);
    }
    uint32_t Flow(uint32_t destID, double rate, uint32_t bytes = 32, uint32_t priority = 0)
    {
        return fabric.StartTraffic({2, destID, false, rate, bytes, priority});
    }

    CManualClock clock{10000};
    CSimFabric fabric;
};
} // namespace

TEST_F(SimTrafficTest, CpsGen2CountersCountWhileEnabledAndClearWhenRead)
{
    Load("0x0374", "0x0038");
    Flow(7, 1000);
    clock.Advance(1000);
    EXPECT_EQ(Switch(0xF40150), 0u) << "port 1 counts nothing before its enable bit is set";
    fabric.PE(1).Write(0xF40104, 0x04000000, 0);
    fabric.PE(1).Write(0xF40204, 0x04000000, 0);
    clock.Advance(2000);
    struct Case
    {
        uint32_t offset;
        uint32_t count;
    } cases[] = {
        {0xF40150, 2000}, // VC0 packets received on port 1
        {0xF40110, 2000}, // ACKs sent back on port 1
        {0xF4021C, 2000}, // VC0 packets transmitted on port 2
        {0xF40240, 2000}, // ACKs received on port 2
        {0xF40250, 0},    // nothing comes in on port 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(Switch(c.offset), c.count) << std::hex << c.offset;
    EXPECT_EQ(Switch(0xF40150), 0u) << "a read clears the counter";
    clock.Advance(500);
    EXPECT_EQ(Switch(0xF40150), 500u);
}

TEST_F(SimTrafficTest, ACutLinkDropsTheTrafficAtTheSwitch)
{
    Load("0x0374", "0x0038");
    fabric.PE(1).Write(0xF40204, 0x04000000, 0);
    Flow(7, 100);
    clock.Advance(1000);
    EXPECT_EQ(Switch(0xF4021C), 100u);
    fabric.SetLinkTrained(1, 2, false);
    clock.Advance(1000);
    EXPECT_EQ(Switch(0xF4021C), 0u);
    EXPECT_EQ(Switch(0xF40268), 100u); // transmit packets dropped on port 2
}

TEST_F(SimTrafficTest, Tsi57xCountersRunFreeAndCountWhatTheyAreSetUpFor)
{
    Load("0x0578", "0x000D");
    Flow(7, 1000, 64, 2);
    const uint32_t flow9 = Flow(9, 10, 32, 0);
    clock.Advance(1000);
    struct Case
    {
        uint32_t offset;
        uint32_t value;
    } cases[] = {
        {0x13140, 1010},           // counter 0 of port 1: every inbound packet
        {0x13144, 10},             // counter 1: priority 0
        {0x1314C, 1000},           // counter 3: priority 2
        {0x13154, 1000 * 16 + 80}, // counter 5: inbound data words
        {0x13138, 1000 * 16 + 80}, // the port's received data words
        {0x13240, 0},              // nothing comes in on port 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(Switch(c.offset), c.value) << std::hex << c.offset;
    EXPECT_EQ(Switch(0x13140), 1010u) << "reading does not clear";
    fabric.StopTraffic(flow9);

    // Counter 3 of port 2 set up for outbound packets of priorities 0 and 2 keeps its value and counts on.
    fabric.PE(1).Write(0x13224, (Switch(0x13224) & 0xFFFF0000) | 0x5101, 0);
    fabric.PE(1).Write(0x1324C, 0xFFFFFFF0, 0);
    clock.Advance(1000);
    EXPECT_EQ(Switch(0x1324C), 0xFFFFFFF0u + 1000u) << "wraps at 32 bits";
}

TEST_F(SimTrafficTest, AFlowLineRunsToTheDestinationPEsIDAsItIsThen)
{
    std::string error;
    CSimFabric bad;
    ASSERT_FALSE(CFabricParser::Parse("pe a\npe b\nflow a c rate=5\n", bad, error));
    EXPECT_EQ(error, "line 3: a flow runs from one PE named before to another");
    CSimFabric other;
    ASSERT_FALSE(CFabricParser::Parse("pe a\npe b\nflow a b rate=5 prio=4\n", other, error));
    EXPECT_EQ(error, "line 3: bad flow field 'prio=4'");

    ASSERT_TRUE(CFabricParser::Parse(Fabric("0x0578", "0x000D") + "flow ep0 ep2 rate=300 size=64 prio=3\n",
                                     fabric, error))
        << error;
    fabric.PE(4).Write(0x60, 0x00FFFFFF, 0);
    fabric.PE(1).Write(0x70, 11, 0);
    fabric.PE(1).Write(0x74, 3, 0);
    clock.Advance(1000);
    EXPECT_EQ(Switch(0x13154 + 0x200), 0u) << "no route for ep2's ID FFh: nothing leaves on port 3";
    EXPECT_EQ(Switch(0x13150), 300u);        // counter 4 of port 1: priority 3
    fabric.PE(4).Write(0x60, 0x000B000B, 0); // enumeration gives ep2 its ID
    clock.Advance(1000);
    fabric.AdvanceTraffic();
    fabric.PE(1).Write(0x13328, 0x8001F104, 0); // port 3's counter 5 counts outbound data words
    clock.Advance(1000);
    EXPECT_EQ(Switch(0x13354), 300u * 16);
}

TEST_F(SimTrafficTest, ACongestedPortRetriesItsShareOfThePackets)
{
    Load("0x0374", "0x0038");
    fabric.PE(1).Write(0xF40104, 0x04000000, 0);
    fabric.SetPortRetries(1, 1, 0.25);
    Flow(7, 1000);
    clock.Advance(2000);
    EXPECT_EQ(Switch(0xF40118), 500u);  // retry symbols sent back on port 1
    EXPECT_EQ(Switch(0xF40150), 2000u); // every packet still gets through
    EXPECT_EQ(fabric.PE(2).Port(0).traffic.rxRetries, 500u);
    fabric.SetPortRetries(1, 1, 0);
    clock.Advance(1000);
    EXPECT_EQ(Switch(0xF40118), 0u);
}
