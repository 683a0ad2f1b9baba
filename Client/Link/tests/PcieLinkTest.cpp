#include "../../Fabric/tests/FabricSample.h"
#include "FabricParser.h"
#include "ManualClock.h"
#include "SimFabric.h"
#include "SimTsi721Api.h"
#include "SimulatedProbeLink.h"
#include "StatusCodes.h"
#include "TransactionLogFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
constexpr uint32_t HOST = 0xFFFFFFFF;

// CRioHal over a PCIe link to the simulated Tsi721 that hosts the sample fabric.
class PcieLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTsi721Api::SetInstance(&bridge);
        probe.Connection().SetPcieBoard(0);
        ASSERT_TRUE(probe.Connection().Connect(CONN_PCIE, 0));
        Hal().SetConnection(&probe.Connection());
        bridge.ClearCalls();
    }
    void TearDown() override
    {
        Hal().SetConnection(nullptr);
        probe.Connection().Disconnect();
        CTsi721Api::SetInstance(nullptr);
    }
    static CRioHal& Hal() { return *CRioHal::GetInstance(); }

    SimulatedProbeLink probe;
    std::shared_ptr<CSimFabric> fabric = SampleFabric("host-switch-endpoints.fab");
    CSimTsi721Api bridge{fabric};
};

// Local means (FFFFFFFFh, hop 0): the configuration window reads PCIe configuration space, the rest of
// the BAR its registers; offsets past the 512 KiB BAR or off a word boundary never reach the bridge.
TEST_F(PcieLink, EachMaintenanceAccessTakesItsPath)
{
    struct Case
    {
        bool write;
        uint32_t destId;
        uint8_t hop;
        uint32_t offset;
        std::vector<std::string> calls;
        int32_t status;
    };
    const Case cases[] = {
        {false, HOST, 0, 0x6FFFC, {"RegisterRead 6fffc"}, 0},
        {false, HOST, 0, 0x70000, {"PciCfgRead 0"}, 0},
        {false, HOST, 0, 0x7FFFC, {"PciCfgRead fffc"}, 0},
        {true, HOST, 0, 0x70050, {"RegisterWrite 70050 5"}, 0},
        {false, HOST, 0, 0x80000, {}, TW_ERR_PCIE_READ},
        {false, HOST, 0, 0x102, {}, TW_ERR_PCIE_READ},
        {true, HOST, 0, 0x80000, {}, TW_ERR_PCIE_WRITE},
        {false, 0xFF, 0, 0x0, {"SrioMaintRead ff 0 0"}, 0},
        // The all-ones ID beyond the host is the 8-bit all-ones ID in a fabric of 8-bit IDs; the switch
        // at reset has no route for it, so the packet is lost.
        {false, HOST, 1, 0x0, {"SrioMaintRead ff 1 0"}, TW_ERR_PCIE_READ},
        {true, 0xFF, 0, 0x6C, {"SrioMaintWrite ff 0 6c 5"}, 0},
    };
    for (const Case& c : cases)
    {
        uint32_t word = 5;
        const int32_t status = c.write ? Hal().MaintWrite(0, c.destId, c.hop, c.offset, &word, 1, 4, 0)
                                       : Hal().MaintRead(0, c.destId, c.hop, c.offset, &word, 1, 4, 0);
        EXPECT_EQ(status, c.status) << std::hex << c.offset;
        EXPECT_EQ(bridge.Calls(), c.calls) << std::hex << c.offset;
        bridge.ClearCalls();
    }
    uint16_t half = 0;
    EXPECT_EQ(Hal().MaintRead16(0, HOST, 0, 0, &half, 1, 2, 0), TW_ERR_PCIE_UNSUPPORTED);
    EXPECT_TRUE(bridge.Calls().empty());
}

TEST_F(PcieLink, ReadsReachTheHostAndTheSwitchWithTheirLogLines)
{
    CLogFile log(probe.Folder());
    uint32_t words[2] = {};
    ASSERT_EQ(Hal().MaintRead(0, HOST, 0, 0, words, 2, 8, 0), 0);
    EXPECT_EQ(words[0], 0x80AB0038u);
    EXPECT_EQ(words[1], 0x00000000u); // Assembly Identity of the bridge
    ASSERT_EQ(Hal().MaintRead(0, 0xFF, 0, 0, words, 1, 4, 1), 0);
    EXPECT_EQ(words[0], 0x03740038u);
    uint32_t status = 0;
    ASSERT_EQ(Hal().MaintRead(0, HOST, 0, 0x70050, &status, 1, 4, 0), 0);
    EXPECT_EQ(status, 0x00420000u);
    EXPECT_EQ(log.Take(), "Maint_read ffffffff 0 0 0 8 # 80ab0038 0 Succeeded\n"
                          "Maint_read ff 1 0 0 4 # 3740038 Succeeded\n"
                          "Maint_read ffffffff 0 0 70050 4 # 420000 Succeeded\n");
}

TEST_F(PcieLink, SixtySixBitTransfersCarryTheirFlags)
{
    CLogFile log(probe.Folder());
    const uint8_t data[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    ASSERT_EQ(Hal().DataWrite66(1, 0x21, 2, 1, 2, 0x100, data, 4), 0);
    uint8_t back[4] = {};
    ASSERT_EQ(Hal().DataRead66(0x21, 0, 1, 2, 0x100, back, 4), 0);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(data, data + 4));
    // Flags: extended bits 1, priority in bits 3..2, NWRITE (01b) in bits 7..6.
    EXPECT_EQ(bridge.Calls(),
              (std::vector<std::string>{"SrioWrite 21 200000100 4 49", "SrioRead 21 200000100 4 1"}));
    EXPECT_EQ(log.Take(), "Nwrite 21 2 10000000200000100 4 de ad be ef # Succeeded\n"
                          "Nread 21 0 0 10000000200000100 4 # de ad be ef Succeeded\n");
    bridge.SetDataFails(true);
    EXPECT_EQ(Hal().DataRead66(0x21, 0, 1, 2, 0x100, back, 4), TW_ERR_PCIE_READ_DATA);
    EXPECT_EQ(Hal().DataWrite66(0, 0x21, 0, 0, 2, 0x100, data, 4), TW_ERR_PCIE_READ_DATA);
}

TEST_F(PcieLink, TheHostIdentityAndIdsComeFromTheBridge)
{
    ServerInfoRecord info;
    uint32_t mask = 0;
    ASSERT_EQ(Hal().GetServerInfo(info, mask), 0);
    EXPECT_EQ(info.deviceId, 0x80ABu);
    EXPECT_EQ(info.vendorId, 0x0038u);
    EXPECT_EQ(info.smallDestId, 1u);
    EXPECT_EQ(info.largeDestId, 1u);
    EXPECT_EQ(info.largeDestIdPresent, 0u);
    EXPECT_EQ(mask, 0xF3u);
    // The 8-bit host ID is the one inbound messages are for.
    uint32_t inbound = 0;
    ASSERT_EQ(bridge.SrioIbMsgDevIdGet(probe.Connection().GetPcieHandle(), inbound), 0u);
    EXPECT_EQ(inbound, 1u);
}

// Timed reads on a direct link: A is the time since the reference in microseconds, B the tick now.
TEST_F(PcieLink, TimedReadsAreTimedOnThisSide)
{
    CManualClock clock(5000);
    uint32_t word = 0, timingA = 0, timingB = 0;
    ASSERT_EQ(Hal().MaintRead(0, HOST, 0, 0, &word, 1, 4, 0, true, 4990, &timingA, &timingB), 0);
    EXPECT_EQ(timingA, 10000u);
    EXPECT_EQ(timingB, 5000u);
}

TEST_F(PcieLink, ABridgeThatIsOffFailsEveryAccess)
{
    bridge.SetAvailable(false);
    uint32_t word = 0;
    EXPECT_EQ(Hal().MaintRead(0, HOST, 0, 0, &word, 1, 4, 0), TW_ERR_PCIE_READ);
    EXPECT_EQ(Hal().MaintWrite(0, 0xFF, 0, 0x6C, &word, 1, 4, 0), TW_ERR_PCIE_WRITE);
    EXPECT_TRUE(bridge.Calls().empty());
}
} // namespace
