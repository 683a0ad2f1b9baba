// The chain model through the exported functions, against simulated chains.
#include "SimFixture.h"

#include <string>

namespace
{

// IDCODEs typed from the device list (bits 27..0), with the families they use.
struct KnownDevice
{
    const char* name;
    uint32_t idcode;
    SimFamily family;
};

constexpr KnownDevice MIX[] = {
    {"Tsi578", 0x0573167, SimFamily::Irac120}, {"Tsi721", 0x80ab067, SimFamily::Irac68},
    {"CPS16", 0x035b067, SimFamily::Cps1},     {"serdes", 0x00504cd, SimFamily::Serdes},
    {"Tsi620", 0x0620167, SimFamily::Irac110}, {"Tsi568", 0x0560167, SimFamily::Irac113},
};

std::vector<CSimDevice> MixedChain(size_t count)
{
    std::vector<CSimDevice> chain;
    for (size_t i = 0; i < count; ++i)
        chain.emplace_back(MIX[i % std::size(MIX)].idcode, MIX[i % std::size(MIX)].family);
    return chain;
}

class ChainTest : public SimFixture
{
};

TEST_P(ChainTest, ChainsOfOneThreeAndTwentyAreDiscoveredAndEveryDeviceIsReachable)
{
    for (const size_t count : {size_t{1}, size_t{3}, size_t{20}})
    {
        SCOPED_TRACE(count);
        sim.Reset();
        CSimPod& pod = AddPod(MixedChain(count));
        const int32_t handle = OpenAndDiscover(static_cast<int32_t>(count));
        for (size_t i = 0; i < count; ++i)
            EXPECT_STREQ(jtag->GetDeviceName(handle, static_cast<int32_t>(i)), MIX[i % std::size(MIX)].name);

        // The last device is the one furthest from TDO: reaching it proves every IR length lined up.
        const int32_t last = static_cast<int32_t>(count - 1);
        pod.devices[count - 1].access.registers[0x40] = 0xCAFE;
        ASSERT_EQ(jtag->DeviceSelect(handle, last), 0);
        EXPECT_EQ(jtag->GetDeviceNum(handle), last);
        uint32_t value = 0;
        EXPECT_EQ(jtag->Read(handle, 0x40, &value), 100);
        EXPECT_EQ(value, 0xCAFEu);
        for (size_t i = 0; i + 1 < count; ++i)
            EXPECT_EQ(pod.devices[i].Selected(), SimDataRegister::Bypass);
        EXPECT_FALSE(AnyForeignInstruction());
        EXPECT_FALSE(AnyAccessFault());
        jtag->Close(handle);
    }
}

TEST_P(ChainTest, ChainsOverTwentyDevicesAreRefusedWhole)
{
    for (const size_t count : {size_t{21}, size_t{26}})
    {
        SCOPED_TRACE(count);
        sim.Reset();
        AddPod(MixedChain(count));
        const int32_t handle = OpenAndDiscover(-1);
        EXPECT_TRUE(jtag->SawText("Warning: Can only handle 20 devices\n"));
        // Nothing is left to select, so no instruction can be loaded into a misaligned chain.
        EXPECT_EQ(jtag->DeviceSelect(handle, 0), 1);
        uint32_t value = 1;
        EXPECT_EQ(jtag->Read(handle, 0, &value), 0);
        EXPECT_EQ(value, 0u);
        EXPECT_FALSE(AnyForeignInstruction());
        for (const CSimDevice& device : sim.pods[0]->devices)
            EXPECT_NE(device.Selected(), SimDataRegister::Access);
        jtag->Close(handle);
    }
}

TEST_P(ChainTest, ASmallIdArrayGetsWhatFitsAndTheChainStaysWhole)
{
    CSimPod& pod = AddPod(MixedChain(3));
    int32_t handle = -1;
    ASSERT_EQ(jtag->Open(-1, &handle), 0);
    uint32_t ids[3] = {0, 0, 0x5A5A5A5A};
    EXPECT_EQ(jtag->Discover(handle, ids, 2), -2);
    EXPECT_TRUE(jtag->SawText("Warning: devList parameter can only handle 2 devices\n"));
    EXPECT_EQ(ids[0], MIX[0].idcode);
    EXPECT_EQ(ids[1], MIX[1].idcode);
    EXPECT_EQ(ids[2], 0x5A5A5A5Au);
    EXPECT_STREQ(jtag->GetDeviceName(handle, 2), "CPS16");
    ASSERT_EQ(jtag->DeviceSelect(handle, 2), 0);
    EXPECT_EQ(jtag->Write(handle, 0x100, 7), 100);
    EXPECT_EQ(pod.devices[2].access.registers[0x100], 7u);
    EXPECT_FALSE(AnyForeignInstruction());
}

TEST_P(ChainTest, AnUnrecognisedDeviceIsReportedAndNothingCanBeSelected)
{
    CSimPod& pod =
        AddPod({CSimDevice(0x0573167, SimFamily::Irac120), CSimDevice(0x0badf00d, SimFamily::None, 5)});
    const int32_t handle = OpenAndDiscover(-2);
    EXPECT_STREQ(jtag->GetDeviceName(handle, 0), "Tsi578");
    EXPECT_STREQ(jtag->GetDeviceName(handle, 1), "");
    // Without the unknown device's IR length no instruction scan can be aligned.
    for (const int32_t index : {0, 1})
        EXPECT_EQ(jtag->DeviceSelect(handle, index), 1);
    EXPECT_TRUE(jtag->SawText("Cannot select unknown device or unconfigurable device\n"));
    for (const CSimDevice& device : pod.devices)
        EXPECT_EQ(device.Selected(), SimDataRegister::Idcode);
}

TEST_P(ChainTest, TheIdcodeVersionPicksTheRowOfCps1848)
{
    for (const auto& [version, scans] : {std::pair{0u, size_t{1}}, std::pair{1u, size_t{2}}})
    {
        SCOPED_TRACE(version);
        sim.Reset();
        const SimFamily family = version == 0 ? SimFamily::Cps1 : SimFamily::Cps2;
        CSimPod& pod = AddPod({CSimDevice(Version(0x0374067, version), family)});
        const int32_t handle = OpenAndDiscover(1);
        EXPECT_STREQ(jtag->GetDeviceName(handle, 0), "CPS1848");
        ASSERT_EQ(jtag->DeviceSelect(handle, 0), 0);
        pod.scans.clear();
        uint32_t value = 0;
        EXPECT_EQ(jtag->Read(handle, 0x10, &value), 100);
        EXPECT_EQ(pod.scans.size(), scans);
        EXPECT_FALSE(AnyAccessFault());
        jtag->Close(handle);
    }
}

TEST_P(ChainTest, UserDevicesAreKeptWithoutTheirVersionAndAreBypassed)
{
    EXPECT_EQ(jtag->AddDevice(0, "Board FPGA with a long name beyond 24", Version(0x1234567, 3), 6), 0);
    EXPECT_EQ(jtag->AddDevice(0, "Again", Version(0x1234567, 9), 6), 1);

    CSimPod& pod = AddPod(
        {CSimDevice(Version(0x1234567, 5), SimFamily::None, 6), CSimDevice(0x0573167, SimFamily::Irac120)});
    const int32_t handle = OpenAndDiscover(2);
    EXPECT_STREQ(jtag->GetDeviceName(handle, 0), "Board FPGA with a long n");
    EXPECT_EQ(jtag->DeviceSelect(handle, 0), 1);
    ASSERT_EQ(jtag->DeviceSelect(handle, 1), 0);
    EXPECT_EQ(jtag->Write(handle, 0x20, 0x55), 100);
    EXPECT_EQ(pod.devices[1].access.registers[0x20], 0x55u);
    EXPECT_EQ(pod.devices[0].Selected(), SimDataRegister::Bypass);
    EXPECT_FALSE(AnyForeignInstruction());

    for (uint32_t i = 1; i < 8; ++i)
        EXPECT_EQ(jtag->AddDevice(0, "more", 0x1000001 + 2 * i, 4), 0);
    EXPECT_EQ(jtag->AddDevice(0, "ninth", 0x1000101, 4), 2);
}

TEST_P(ChainTest, ChainsBuiltByHandTakeTwentyEntriesAndTenUnknownDevices)
{
    AddPod({});
    int32_t handle = -1;
    ASSERT_EQ(jtag->Open(-1, &handle), 0);
    EXPECT_EQ(jtag->AddChain(handle, 0, "NoSuchDevice"), 1);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(jtag->AddChain(handle, 7, nullptr), 0);
    EXPECT_STREQ(jtag->GetDeviceName(handle, 9), "UNKNOWN");
    EXPECT_EQ(jtag->AddChain(handle, 7, nullptr), 3);
    for (int i = 10; i < 20; ++i)
        EXPECT_EQ(jtag->AddChain(handle, 0, "Tsi578"), 0);
    EXPECT_EQ(jtag->AddChain(handle, 0, "Tsi578"), 2);
    EXPECT_EQ(jtag->ClearChain(handle), 0);
    EXPECT_EQ(jtag->GetDeviceNum(handle), -1);
    EXPECT_STREQ(jtag->GetDeviceName(handle, 0), "");
    // The cleared chain holds no unknown device any more, so its ten records are free again.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(jtag->AddChain(handle, 5, nullptr), 0);
    EXPECT_EQ(jtag->AddChain(handle, 5, nullptr), 3);
}

TEST_P(ChainTest, AChainNamedByHandIsReachedWithoutDiscovery)
{
    CSimPod& pod =
        AddPod({CSimDevice(0x0573167, SimFamily::Irac120), CSimDevice(0x035b067, SimFamily::Cps1)});
    int32_t handle = -1;
    ASSERT_EQ(jtag->Open(-1, &handle), 0);
    ASSERT_EQ(jtag->AddChain(handle, 0, "Tsi578"), 0);
    ASSERT_EQ(jtag->AddChain(handle, 0, "CPS16"), 0);
    ASSERT_EQ(jtag->DeviceSelect(handle, 1), 0);
    EXPECT_EQ(jtag->Bypass(handle, 1, 2), 0);
    EXPECT_EQ(jtag->Bypass(handle, 0, 2), 1);
    EXPECT_EQ(jtag->Write(handle, 0x1000, 0xA5A5A5A5), 100);
    EXPECT_EQ(pod.devices[1].access.registers[0x1000], 0xA5A5A5A5u);

    EXPECT_EQ(jtag->SetDeviceList(handle, "NoSuchDevice"), 0);
    EXPECT_EQ(jtag->SetDeviceList(handle, "Tsi578"), 1);
    EXPECT_STREQ(jtag->GetDeviceName(handle, 0), "Tsi578");
    EXPECT_FALSE(AnyForeignInstruction());
}

TEST_P(ChainTest, IdScansStartWithTheResetPulseOnPinZero)
{
    CSimPod& pod = AddPod(MixedChain(2));
    const int32_t handle = OpenAndDiscover(2);
    ASSERT_EQ(jtag->DeviceSelect(handle, 1), 0);
    ASSERT_EQ(pod.devices[1].Selected(), SimDataRegister::Access);
    pod.gpioHistory.clear();
    const uint32_t pulsesBefore = pod.devices[0].TrstCount();

    uint32_t ids[4] = {};
    EXPECT_EQ(jtag->GetId(handle, ids, 4), 2);
    // Pin 0 driven low as an output on both banks, then back high: one TRST pulse for every TAP.
    ASSERT_EQ(pod.gpioHistory.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pod.gpioHistory[i].bank, i % 2);
        if (pod.gpioHistory[i].bank == 0)
        {
            EXPECT_EQ(pod.gpioHistory[i].outputs & 1u, 1u);
            EXPECT_EQ(pod.gpioHistory[i].levels & 1u, i < 2 ? 0u : 1u);
        }
    }
    for (const CSimDevice& device : pod.devices)
    {
        EXPECT_EQ(device.TrstCount(), pulsesBefore + 1);
        EXPECT_EQ(device.Selected(), SimDataRegister::Idcode);
        EXPECT_EQ(device.State(), TapState::RunTestIdle);
    }
    // The chain model follows: nothing is selected any more, so no access scans a reset chain.
    EXPECT_EQ(jtag->GetDeviceNum(handle), -1);
    EXPECT_EQ(jtag->Bypass(handle, 1, 2), 1);
    uint32_t value = 5;
    EXPECT_EQ(jtag->Read(handle, 0, &value), 0);
    EXPECT_TRUE(pod.devices[1].access.log.empty());
}

TEST_P(ChainTest, LengthMeasurementPausesBetweenItsScansAndEndsInIdle)
{
    CSimPod& pod = AddPod(MixedChain(3));
    int32_t handle = -1;
    ASSERT_EQ(jtag->Open(-1, &handle), 0);
    pod.scans.clear();
    EXPECT_EQ(jtag->FindRLength(handle, 1, 320), 61 + 4 + 62);
    ASSERT_EQ(pod.scans.size(), 2u);
    EXPECT_TRUE(pod.scans[0].instruction && pod.scans[0].endsInPause);
    EXPECT_FALSE(pod.scans[1].endsInPause);
    for (const CSimDevice& device : pod.devices)
        EXPECT_EQ(device.State(), TapState::RunTestIdle);
    // The measurement leaves every device in BYPASS, one bit each on the data path.
    EXPECT_EQ(jtag->FindRLength(handle, 0, 320), 3);
    EXPECT_EQ(jtag->FindRLength(handle, 1, 64), -1);
    EXPECT_TRUE(jtag->SawText("Chain length exceeded internal buffer size\n"));
    EXPECT_FALSE(AnyForeignInstruction());
}

TEST_P(ChainTest, ATdoStuckHighFindsNoDevice)
{
    // A device whose IDCODE is all ones reads like a line stuck at 1.
    AddPod({CSimDevice(0xFFFFFFFF, SimFamily::None, 4)});
    int32_t handle = -1;
    ASSERT_EQ(jtag->Open(-1, &handle), 0);
    jtag->SetDebugLevel(1);
    uint32_t ids[4] = {};
    EXPECT_EQ(jtag->GetId(handle, ids, 4), 0);
    EXPECT_TRUE(jtag->SawText("Scan for IDs returned all ffffffff\n"));
}

TEST_P(ChainTest, GpioPinsAreDrivenAndReadOneBankAtATime)
{
    CSimPod& pod = AddPod({});
    int32_t handle = -1;
    ASSERT_EQ(jtag->Open(-1, &handle), 0);
    // Opening applies the pod's initial pins: pin 0 high, all inputs, low bank sent.
    ASSERT_FALSE(pod.gpioHistory.empty());
    EXPECT_EQ(pod.gpioHistory[0].bank, 0u);
    EXPECT_EQ(pod.gpioHistory[0].levels, 1u);
    EXPECT_EQ(pod.gpioHistory[0].outputs, 0u);
    pod.gpioHistory.clear();

    EXPECT_EQ(jtag->GpioSet(handle, 5, 1), 0);
    ASSERT_EQ(pod.gpioHistory.size(), 1u);
    EXPECT_EQ(pod.gpioHistory[0].bank, 1u);
    EXPECT_EQ(pod.levels[5], 1u);
    EXPECT_EQ(pod.outputs[5], 1u);
    EXPECT_EQ(jtag->GpioGet(handle, 5), 1);
    pod.externalLevels[2] = 1;
    EXPECT_EQ(jtag->GpioGet(handle, 2), 1);
    EXPECT_EQ(jtag->GpioGet(handle, 3), 0);
    EXPECT_EQ(jtag->GpioSet(handle, 8, 1), -1);
    EXPECT_EQ(jtag->GpioGet(handle, -1), -1);
    EXPECT_EQ(jtag->GpioDump(handle), 0);
    EXPECT_TRUE(jtag->SawText("GPIO 5: output level 1\n"));
}

TEST_P(ChainTest, SmallExportsAnswerAsDocumented)
{
    EXPECT_EQ(jtag->Close(5), -1);
    EXPECT_TRUE(jtag->SawText("jtagClose: Invalid handle 0x5\n"));
    EXPECT_EQ(jtag->GetMinDutyCycle(0), 2u);
    EXPECT_EQ(jtag->SetMinDutyCycle(0, 0), 2u);
    EXPECT_EQ(jtag->GetMinDutyCycle(0), 1u);
    EXPECT_EQ(jtag->SetDebugLevel(3), 0);
    EXPECT_EQ(jtag->SetDebugLevel(0), 3);
    uint32_t id = 0;
    uint32_t version = 0;
    jtag->IdVersion(0x30573167, &id, &version);
    EXPECT_EQ(id, 0x0573167u);
    EXPECT_EQ(version, 3u);
    EXPECT_EQ(jtag->InitComplete(), 1);
    EXPECT_EQ(jtag->HoseSetProtocol(), 0);
    EXPECT_TRUE(jtag->SawText("hoseSetProtocol: functionality no longer available"));
    // Handles that name no adapter fail instead of reaching past the table.
    EXPECT_EQ(jtag->DeviceSelect(7, 0), 2);
    EXPECT_EQ(jtag->AddChain(-1, 4, nullptr), -1);
    uint32_t value = 0;
    EXPECT_EQ(jtag->Read(5, 0, &value), 0);
}

TEST_P(ChainTest, TheDriverVersionIsTheFixedCompatibilityValueAndOpensNothing)
{
    CSimPod& pod = AddPod(MixedChain(1));
    uint32_t version = 0;
    EXPECT_EQ(jtag->GetDriverVersion(&version), 0);
    EXPECT_EQ(version, 0x00020814u);
    EXPECT_GE(version, 0x20814u); // the direct links' gate
    EXPECT_EQ(pod.opens, 0u);
    EXPECT_EQ(sim.listings, 0u);
}

INSTANTIATE_TEST_SUITE_P(Fronts, ChainTest, ::testing::Values(SimFront::Scans, SimFront::Mpsse),
                         SimFixture::FrontName);

} // namespace
