#include "JtagAccess.h"
#include "JtagUserDevices.h"
#include "ScopedSeam.h"
#include "SimDriver.h"
#include "SimulatedProbeLink.h"
#include "StatusCodes.h"
#include "TransactionLogFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr uint32_t HOST = 0xFFFFFFFF;
constexpr uint32_t TSI578 = 0x0573167;
constexpr uint32_t TSI721 = 0x80AB067;

// The JTAG access object on the simulated pod, with settings of the test's own.
class JtagLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("JORVANE_ADAPTER", "sim", 1);
        CSimDriver::Instance().Reset();
        access.SetDeviceNamer([](uint16_t deviceId, uint16_t) { return deviceId == 0x80AB ? "Tsi721" : ""; });
    }
    void TearDown() override
    {
        access.Close();
        CSimDriver::Instance().Reset();
    }
    // A pod with these chain devices, each answering its identity at register 0.
    CSimPod& Pod(std::vector<std::pair<uint32_t, SimFamily>> chain, std::vector<uint32_t> identities)
    {
        CSimPod& pod = CSimDriver::Instance().AddPod("TWK JTAG/I2C Pod", 0x01020300);
        for (size_t i = 0; i < chain.size(); ++i)
        {
            pod.devices.emplace_back(chain[i].first, chain[i].second);
            pod.devices.back().access.registers[0] = identities[i];
        }
        return pod;
    }

    SimulatedProbeLink settings;
    CJtagAccess access;
};

// The table's selected entry starts unknown after Open, which selected every chain device in turn: the
// first read of entry 0 selects it instead of reading the device Open left selected.
TEST_F(JtagLink, OpenListsTheChainAndEveryAccessReachesItsOwnDevice)
{
    CSimPod& pod = Pod({{TSI578, SimFamily::Irac120}, {TSI721, SimFamily::Irac68}}, {0x0578000D, 0x80AB0038});
    ASSERT_TRUE(access.Open(0));
    ASSERT_EQ(access.DeviceCount(), 2);
    const JtagDeviceEntry& first = *access.Device(0);
    EXPECT_EQ(first.adapterName, "USB0");
    EXPECT_EQ(first.chainIndex, 0);
    EXPECT_EQ(first.deviceId, 0x0578u);
    EXPECT_EQ(first.vendorId, 0x000Du);
    EXPECT_EQ(first.deviceName, "Unknown");
    EXPECT_EQ(access.Device(1)->deviceName, "Tsi721");
    EXPECT_EQ(access.Device(2), nullptr);
    uint32_t value = 0;
    for (int32_t index : {0, 1, 0, 0, 1})
    {
        ASSERT_TRUE(access.Read(index, 0, value)) << index;
        EXPECT_EQ(value, index == 0 ? 0x0578000Du : 0x80AB0038u) << index;
    }
    ASSERT_TRUE(access.Write(0, 0x60, 0x00120034));
    EXPECT_EQ(pod.devices[0].access.registers[0x60], 0x00120034u);
    EXPECT_EQ(pod.devices[1].access.registers.count(0x60), 0u);
    EXPECT_FALSE(access.Read(2, 0, value));
}

TEST_F(JtagLink, AnUnreadableDeviceIsLeftOutAndTheOthersKeepTheirChainIndex)
{
    CSimPod& pod = Pod({{TSI578, SimFamily::Irac120}, {TSI721, SimFamily::Irac68}}, {0x0578000D, 0x80AB0038});
    pod.devices[0].access.answerError = true;
    pod.devices[0].access.answerNotReady = true;
    ASSERT_TRUE(access.Open(0));
    ASSERT_EQ(access.DeviceCount(), 1);
    EXPECT_EQ(access.Device(0)->chainIndex, 1);
    uint32_t value = 0;
    ASSERT_TRUE(access.Read(0, 0, value));
    EXPECT_EQ(value, 0x80AB0038u);
}

TEST_F(JtagLink, AnUnrecognisedChainDeviceLeavesTheTableEmpty)
{
    Pod({{TSI578, SimFamily::Irac120}, {0x1234567F, SimFamily::None}}, {0x0578000D, 0});
    ASSERT_TRUE(access.Open(0));
    EXPECT_TRUE(access.HasAdapter());
    EXPECT_EQ(access.DeviceCount(), 0);
    access.Close();
    // No pod at all: open, without adapter.
    CSimDriver::Instance().Reset();
    ASSERT_TRUE(access.Open(0));
    EXPECT_FALSE(access.HasAdapter());
}

// The target-access object over a JTAG link reaches the one device and refuses anything remote.
TEST_F(JtagLink, CRioHalReadsAndWritesTheChosenDeviceOnly)
{
    CSimPod& pod = Pod({{TSI578, SimFamily::Irac120}, {TSI721, SimFamily::Irac68}}, {0x0578000D, 0x80AB0038});
    const CScopedSeam<CJtagLinkAccess> installed(SetJtagLinkAccess, &access);
    ASSERT_TRUE(access.Open(0));
    CProbeConnection& connection = settings.Connection();
    connection.SetJtagDevice(1);
    ASSERT_TRUE(connection.Connect(CONN_JTAG, 0));
    CRioHal& hal = *CRioHal::GetInstance();
    hal.SetConnection(&connection);
    CLogFile log(settings.Folder());
    uint32_t words[2] = {};
    ASSERT_EQ(hal.MaintRead(0, HOST, 0, 0, words, 1, 4, 0), 0);
    EXPECT_EQ(words[0], 0x80AB0038u);
    const uint32_t ids[2] = {0x00AA0000, 0x00BB0000};
    ASSERT_EQ(hal.MaintWrite(0, HOST, 0, 0x60, ids, 2, 4, 0), 0);
    EXPECT_EQ(pod.devices[1].access.registers[0x60], 0x00AA0000u);
    EXPECT_EQ(pod.devices[1].access.registers[0x64], 0x00BB0000u);
    const size_t accesses = pod.devices[1].access.log.size();
    EXPECT_EQ(hal.MaintRead(0, 0x5, 1, 0, words, 1, 4, 0), TW_ERR_JTAG_REMOTE);
    EXPECT_EQ(hal.MaintWrite(0, HOST, 2, 0x60, ids, 1, 4, 0), TW_ERR_JTAG_REMOTE);
    EXPECT_EQ(pod.devices[1].access.log.size(), accesses);
    pod.devices[1].access.answerError = true;
    EXPECT_EQ(hal.MaintRead(0, HOST, 0, 0, words, 1, 4, 0), TW_ERR_JTAG_READ);
    EXPECT_EQ(log.Take(), "Maint_read ffffffff 0 0 0 4 # 80ab0038 Succeeded\n"
                          "Maint_write ffffffff 0 0 60 8 aa0000 bb0000 # Succeeded\n"
                          "Maint_read 5 0 1 0 4 # Failed -503\n"
                          "Maint_write ffffffff 0 2 60 4 aa0000 # Failed -503\n"
                          "Maint_read ffffffff 0 0 0 4 # Failed -501\n");
    hal.SetConnection(nullptr);
    connection.Disconnect();
    EXPECT_FALSE(access.IsOpen());
}

TEST(JtagUserDevices, StoredTextsAreReadInAnyNotationAndBadOnesSkipped)
{
    SimulatedProbeLink settings;
    WriteRegDword("JtagDeviceList", "NumDevices", 4, HIVE_USER);
    WriteRegString("JtagDeviceList", "Device0", "0ABCD067h:8:My FPGA", HIVE_USER);
    WriteRegString("JtagDeviceList", "Device1", "1234h:101b:Other", HIVE_USER);
    WriteRegString("JtagDeviceList", "Device2", "zz:4:Broken", HIVE_USER);
    WriteRegString("JtagDeviceList", "Device3", "55::NoLength", HIVE_USER);
    CScriptedPrompt prompt;
    const std::vector<JtagUserDevice> devices = CJtagUserDevices::Load();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].jtagId, 0x0ABCD067u);
    EXPECT_EQ(devices[0].irLength, 8u);
    EXPECT_EQ(devices[0].name, "My FPGA");
    EXPECT_EQ(devices[1].jtagId, 0x1234u);
    EXPECT_EQ(devices[1].irLength, 5u);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Invalid data entry."});
    CJtagUserDevices::Save({devices[1]});
    EXPECT_EQ(ReadRegDword("JtagDeviceList", "NumDevices", 0, HIVE_USER), 1u);
    std::string text;
    ReadRegString("JtagDeviceList", "Device0", "", text, HIVE_USER);
    EXPECT_EQ(text, "1234h:5:Other");
}
} // namespace
