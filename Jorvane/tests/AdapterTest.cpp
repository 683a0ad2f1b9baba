// The adapter layer: which pods are listed and opened, how, and the real libftdi1 binding.
#include "LibftdiDriver.h"
#include "SettingsStore.h"
#include "SimFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// Settings of this test program live in a folder of its own, removed when it ends.
char g_settingsFolder[] = "/tmp/jorvane-tests-XXXXXX";
const bool SETTINGS_FOLDER = []
{
    if (mkdtemp(g_settingsFolder) == nullptr)
        return false;
    setenv("TARNWICK_CONFIG_HOME", g_settingsFolder, 1);
    atexit([] { std::filesystem::remove_all(g_settingsFolder); });
    return true;
}();

// The six supported pods by the product strings their channel A descriptions come from.
const char* const PODS[] = {"TWK JTAG/I2C Pod",   "RIVE2 JTAG/I2C",    "S-RIO Development Platform JTAG/I2C",
                            "Tsi721EVB JTAG/I2C", "Vavoz DV JTAG/I2C", "Dresmoor JTAG/I2C"};

class AdapterTest : public SimFixture
{
};

TEST_P(AdapterTest, SixSupportedPodsGiveFiveRecordsAndOthersAreNotListed)
{
    CSimPod& foreign = sim.AddPod("Other JTAG/I2C", 0x01090000);
    CSimPod& older = sim.AddPod("RIVE2 JTAG/I2C", 0x010A0000);
    older.usb.bcdDevice = 0x0500; // an FT2232D, not an H
    for (uint32_t i = 0; i < 6; ++i)
        sim.AddPod(PODS[i], 0x01010000 + (i << 8));

    for (int32_t expected = 0; expected < 5; ++expected)
    {
        int32_t handle = -1;
        EXPECT_EQ(jtag->Open(-1, &handle), 0);
        EXPECT_EQ(handle, expected);
    }
    int32_t handle = 7;
    EXPECT_EQ(jtag->Open(-1, &handle), 5);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(foreign.opens, 0u);
    EXPECT_EQ(older.opens, 0u);
    for (size_t i = 2; i < 7; ++i)
        EXPECT_EQ(sim.pods[i]->opens, 1u);
    EXPECT_EQ(sim.pods[7]->opens, 0u);
}

TEST_P(AdapterTest, ALocationPicksItsPodAndUnknownPlacesAreReported)
{
    int32_t handle = 7;
    EXPECT_EQ(jtag->Open(-1, &handle), 4);
    EXPECT_EQ(handle, -1);
    CSimPod& first = sim.AddPod(PODS[0], 0x01010000);
    CSimPod& second = sim.AddPod(PODS[4], 0x02010000);
    EXPECT_EQ(jtag->Open(0x03010000, &handle), 5);
    EXPECT_EQ(jtag->Open(0x02010000, &handle), 0);
    EXPECT_EQ(handle, 1);
    EXPECT_EQ(second.opens, 1u);
    EXPECT_EQ(first.opens, 0u);
    EXPECT_EQ(jtag->Close(handle), 0);
    jtag->SetDebugLevel(1);
    EXPECT_EQ(jtag->Close(handle), 0);
    EXPECT_TRUE(jtag->SawText("jtagClose: Handle 0x1 not open\n"));
}

TEST_P(AdapterTest, APodWithoutALocationIsOpenedByItsDescription)
{
    CSimPod& pod = sim.AddPod(PODS[3], 0);
    jtag->SetDebugLevel(1);
    int32_t handle = -1;
    EXPECT_EQ(jtag->Open(-1, &handle), 0);
    EXPECT_EQ(pod.opensByDescription, 1u);
    EXPECT_TRUE(
        jtag->SawText("Probable USB 3.0 Port. Opening device based upon name 'Tsi721EVB JTAG/I2C A'\n"));
    EXPECT_TRUE(jtag->SawText("Found 1 devices\n"));
}

TEST_P(AdapterTest, OpenFailuresLeaveNoHandle)
{
    for (const int knob : {0, 1, 2})
    {
        SCOPED_TRACE(knob);
        sim.Reset();
        CSimPod& pod = sim.AddPod(PODS[0], 0x01010000);
        pod.failOpen = knob == 0;
        pod.failGpio = knob == 1;
        pod.failInit = knob == 2;
        int32_t handle = 7;
        EXPECT_EQ(jtag->Open(-1, &handle), 3);
        EXPECT_EQ(handle, -1);
        uint32_t value = 0;
        EXPECT_EQ(jtag->Read(0, 0, &value), 0);
    }
}

TEST_P(AdapterTest, TheClockUsesTheDutyCycleAsDivisorAndTheSlowBaseUnlessSetOtherwise)
{
    ASSERT_TRUE(SETTINGS_FOLDER);
    CSimPod& pod = sim.AddPod(PODS[0], 0x01010000);
    int32_t handle = -1;
    ASSERT_EQ(jtag->Open(-1, &handle), 0);
    EXPECT_EQ(pod.divisor, 2u);
    EXPECT_FALSE(pod.fastBase);
    jtag->Close(handle);

    jtag->SetMinDutyCycle(0, 5);
    ASSERT_TRUE(WriteRegDword("JTAG", "TckBaseMHz", 60, HIVE_USER));
    ASSERT_EQ(jtag->Open(-1, &handle), 0);
    EXPECT_EQ(pod.divisor, 5u);
    EXPECT_TRUE(pod.fastBase);
    ASSERT_TRUE(WriteRegDword("JTAG", "TckBaseMHz", 12, HIVE_USER));
}

// The real binding: libftdi1 opens its USB context and finds no pod on this machine.
TEST(LibftdiBinding, ListsDevicesAndOpenFailsCleanlyWithoutAPod)
{
    unsetenv("JORVANE_ADAPTER");
    CLibftdiDriver driver;
    std::vector<UsbDeviceInfo> devices;
    std::string error;
    if (driver.ListDevices(devices, error))
        EXPECT_TRUE(devices.empty());
    else
        EXPECT_FALSE(error.empty());
    EXPECT_FALSE(driver.LibraryVersion().empty());

    CLoadedJorvane jtag;
    ASSERT_TRUE(jtag.Loaded());
    jtag.CaptureTexts();
    int32_t handle = 7;
    EXPECT_EQ(jtag.Open(-1, &handle), 4);
    EXPECT_EQ(handle, -1);
    uint32_t value = 1;
    EXPECT_EQ(jtag.Read(0, 0, &value), 0);
}

INSTANTIATE_TEST_SUITE_P(Fronts, AdapterTest, ::testing::Values(SimFront::Scans, SimFront::Mpsse),
                         SimFixture::FrontName);

} // namespace
