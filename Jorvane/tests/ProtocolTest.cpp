// Register access of each device family through jtagRead and jtagWrite, checked against the
// simulated devices' register files and access logs.
#include "SimFixture.h"

namespace
{

struct FamilyCase
{
    const char* name;
    uint32_t idcode;
    SimFamily family;
    uint32_t offset;
    uint32_t value;
};

// Offsets include the widest each family's address field takes.
constexpr FamilyCase FAMILIES[] = {
    {"Tsi568", 0x0560167, SimFamily::Irac113, 0x10068, 0x12345678},
    {"Tsi578", 0x0573167, SimFamily::Irac120, 0x1FFFFC, 0xDEADBEEF},
    {"Tsi620", 0x0620167, SimFamily::Irac110, 0x100, 0x0F0F0F0F},
    {"Tsi721", 0x80ab067, SimFamily::Irac68, 0x20000, 0x80AB0038},
    {"pcie2phy", 0x10d64cd, SimFamily::Serdes, 0xFFFF, 0xBEEF},
    {"CPS1848", 0x0374067, SimFamily::Cps1, 0xFFFFFC, 0x11223344},
    {"SerB", 0x04f4067, SimFamily::Cps1ByteAddress, 0x3FFFFF, 0x55AA55AA},
    {"CPS1848", 0x10374067, SimFamily::Cps2, 0xF00010, 0xA5A5A5A5},
};

bool IsIrac(SimFamily family)
{
    return family == SimFamily::Irac113 || family == SimFamily::Irac120 || family == SimFamily::Irac110 ||
           family == SimFamily::Irac68;
}

class ProtocolTest : public SimFixture
{
protected:
    // The device under test between two others, selected.
    int32_t OpenTarget(uint32_t idcode, SimFamily family)
    {
        AddPod({CSimDevice(0x035b067, SimFamily::Cps1), CSimDevice(idcode, family),
                CSimDevice(0x0571167, SimFamily::Irac120)});
        const int32_t handle = OpenAndDiscover(3);
        EXPECT_EQ(jtag->DeviceSelect(handle, 1), 0);
        Pod().scans.clear();
        Pod().clockRuns.clear();
        return handle;
    }

    // A Tsi578 holding 0x77 at 0x10, whose adapter a failed scan has just closed.
    int32_t OpenAfterAFailedRead()
    {
        const int32_t handle = OpenTarget(0x0573167, SimFamily::Irac120);
        Target().access.registers[0x10] = 0x77;
        Pod().shiftsBeforeFailure = 0;
        uint32_t value = 0;
        EXPECT_EQ(jtag->Read(handle, 0x10, &value), 0);
        return handle;
    }

    CSimPod& Pod() { return *sim.pods[0]; }
    CSimDevice& Target() { return Pod().devices[1]; }
};

TEST_P(ProtocolTest, EachFamilyReadsAndWritesItsRegisters)
{
    for (const FamilyCase& c : FAMILIES)
    {
        SCOPED_TRACE(c.name);
        sim.Reset();
        const int32_t handle = OpenTarget(c.idcode, c.family);
        const uint32_t preset = c.family == SimFamily::Serdes ? 0x4321 : 0x87654321;
        Target().access.registers[c.offset] = preset;

        uint32_t value = 0;
        EXPECT_EQ(jtag->Read(handle, c.offset, &value), 100);
        EXPECT_EQ(value, preset);
        EXPECT_EQ(jtag->Write(handle, c.offset, c.value), 100);
        EXPECT_EQ(Target().access.registers[c.offset], c.value);

        // IRAC devices perform the all-zero second request too: a read of register 0.
        std::vector<SimRegisterAccess> expected = {{false, c.offset, preset}, {true, c.offset, c.value}};
        if (IsIrac(c.family))
            expected = {{false, c.offset, preset}, {false, 0, 0}, {true, c.offset, c.value}, {false, 0, 0}};
        EXPECT_EQ(Target().access.log, expected);
        for (const size_t other : {size_t{0}, size_t{2}})
        {
            EXPECT_EQ(Pod().devices[other].Selected(), SimDataRegister::Bypass);
            EXPECT_TRUE(Pod().devices[other].access.log.empty());
        }
        EXPECT_FALSE(AnyAccessFault());
        EXPECT_FALSE(AnyForeignInstruction());
        jtag->Close(handle);
    }
}

TEST_P(ProtocolTest, ATwoScanWriteShiftsTheRegisterPlusOneBitPerOtherDeviceTwice)
{
    AddPod({CSimDevice(0x0573167, SimFamily::Irac120), CSimDevice(0x035b067, SimFamily::Cps1)});
    const int32_t handle = OpenAndDiscover(2);
    ASSERT_EQ(jtag->DeviceSelect(handle, 0), 0);
    CSimPod& pod = *sim.pods[0];
    EXPECT_EQ(pod.clockRuns, std::vector<uint32_t>{33});
    pod.scans.clear();
    pod.clockRuns.clear();
    EXPECT_EQ(jtag->Write(handle, 0x60, 1), 100);
    ASSERT_EQ(pod.scans.size(), 2u);
    for (const SimScan& scan : pod.scans)
    {
        EXPECT_FALSE(scan.instruction);
        EXPECT_EQ(scan.bitCount, 121u);
        EXPECT_FALSE(scan.endsInPause);
    }
    EXPECT_EQ(pod.clockRuns, std::vector<uint32_t>{33});
    for (const CSimDevice& device : pod.devices)
        EXPECT_EQ(device.State(), TapState::RunTestIdle);
}

TEST_P(ProtocolTest, SingleScanReadsUseOneScanAndTheirOwnAddressForm)
{
    for (const auto& [idcode, family, offset] : {std::tuple{0x035b067u, SimFamily::Cps1, 0x1000u},
                                                 std::tuple{0x04f4067u, SimFamily::Cps1ByteAddress, 0x123u}})
    {
        sim.Reset();
        const int32_t handle = OpenTarget(idcode, family);
        Target().access.registers[offset] = 0x600D;
        uint32_t value = 0;
        EXPECT_EQ(jtag->Read(handle, offset, &value), 100);
        EXPECT_EQ(value, 0x600Du);
        ASSERT_EQ(Pod().scans.size(), 1u);
        EXPECT_EQ(Pod().scans[0].bitCount, 71u + 2u);
        ASSERT_EQ(Target().access.log.size(), 1u);
        EXPECT_EQ(Target().access.log[0].offset, offset);
        EXPECT_TRUE(Pod().clockRuns.empty());
        jtag->Close(handle);
    }
}

TEST_P(ProtocolTest, OffsetsAndValuesWiderThanTheFieldsAreRefused)
{
    struct WideCase
    {
        uint32_t idcode;
        SimFamily family;
        uint32_t offset;
        uint32_t value;
        bool write;
    };
    const WideCase cases[] = {
        {0x0573167, SimFamily::Irac120, 0x200000, 0, false},
        {0x80ab067, SimFamily::Irac68, 0x80000000, 1, true},
        {0x10d64cd, SimFamily::Serdes, 0x10000, 0, false},
        {0x10d64cd, SimFamily::Serdes, 0x10, 0x12345, true},
        {0x035b067, SimFamily::Cps1, 0x1000000, 0, false},
        {0x04f4067, SimFamily::Cps1ByteAddress, 0x400000, 1, true},
        {0x10374067, SimFamily::Cps2, 0x1000000, 1, true},
    };
    for (const WideCase& c : cases)
    {
        SCOPED_TRACE(c.offset);
        sim.Reset();
        const int32_t handle = OpenTarget(c.idcode, c.family);
        uint32_t value = 9;
        EXPECT_EQ(c.write ? jtag->Write(handle, c.offset, c.value) : jtag->Read(handle, c.offset, &value), 0);
        EXPECT_EQ(value, c.write ? 9u : 0u);
        EXPECT_TRUE(Pod().scans.empty());
        EXPECT_TRUE(Target().access.log.empty());
        jtag->Close(handle);
    }
}

TEST_P(ProtocolTest, NotReadyAndErrorAnswersFailTheAccessButKeepTheAdapterOpen)
{
    struct Injection
    {
        uint32_t idcode;
        SimFamily family;
        bool notReady;
        const char* text;
    };
    const Injection cases[] = {
        {0x80ab067, SimFamily::Irac68, true, "stat: 0 error: 0\n"},
        {0x80ab067, SimFamily::Irac68, false, "stat: 1 error: 1\n"},
        {0x0573167, SimFamily::Irac120, true, nullptr},
        {0x0560167, SimFamily::Irac113, false, nullptr},
        {0x10374067, SimFamily::Cps2, true, "cps2Response: Response not ready: 0\n"},
        {0x10374067, SimFamily::Cps2, false, "cps2Response: Error flag set: 1\n"},
    };
    for (const Injection& c : cases)
    {
        SCOPED_TRACE(c.notReady ? "not ready" : "error");
        sim.Reset();
        const int32_t handle = OpenTarget(c.idcode, c.family);
        jtag->SetDebugLevel(1);
        jtag->texts.clear();
        Target().access.registers[0x40] = 0x1234;
        Target().access.answerNotReady = c.notReady;
        Target().access.answerError = !c.notReady;
        uint32_t value = 7;
        EXPECT_EQ(jtag->Read(handle, 0x40, &value), 0);
        EXPECT_EQ(value, 0u);
        EXPECT_EQ(jtag->Write(handle, 0x40, 5), 0);
        if (c.text != nullptr)
        {
            EXPECT_TRUE(jtag->SawText(c.text));
        }

        Target().access.answerNotReady = false;
        Target().access.answerError = false;
        EXPECT_EQ(jtag->Read(handle, 0x40, &value), 100);
        EXPECT_EQ(value, 5u); // the write was performed; only its answer was bad
        EXPECT_EQ(Pod().opens, 1u);
        jtag->SetDebugLevel(0);
        jtag->Close(handle);
    }
}

TEST_P(ProtocolTest, AFailedScanClosesTheAdapterAndTheNextAccessReopensAndReselects)
{
    const int32_t handle = OpenAfterAFailedRead();
    uint32_t value = 0;

    Pod().scans.clear();
    EXPECT_EQ(jtag->Read(handle, 0x10, &value), 100);
    EXPECT_EQ(value, 0x77u);
    EXPECT_EQ(Pod().opens, 2u);
    ASSERT_EQ(Pod().scans.size(), 3u);
    EXPECT_TRUE(Pod().scans[0].instruction);
    EXPECT_EQ(Pod().scans[0].bitCount, 4u + 61u + 61u);
    EXPECT_FALSE(AnyForeignInstruction());
}

TEST_P(ProtocolTest, AFailedReselectFailsTheAccessWithoutScanningData)
{
    const int32_t handle = OpenAfterAFailedRead();
    uint32_t value = 0;

    Pod().scans.clear();
    Pod().shiftsBeforeFailure = 0; // the reselect's instruction scan
    EXPECT_EQ(jtag->Read(handle, 0x10, &value), 0);
    EXPECT_EQ(Pod().opens, 2u);
    ASSERT_EQ(Pod().scans.size(), 1u);
    EXPECT_TRUE(Pod().scans[0].instruction);

    EXPECT_EQ(jtag->Read(handle, 0x10, &value), 100);
    EXPECT_EQ(value, 0x77u);
    EXPECT_EQ(Pod().opens, 3u);
}

TEST_P(ProtocolTest, AnAccessWithNothingSelectedClosesTheAdapterAndSelectingOpensItAgain)
{
    AddPod({CSimDevice(0x0573167, SimFamily::Irac120)});
    const int32_t handle = OpenAndDiscover(1);
    uint32_t value = 0;
    EXPECT_EQ(jtag->Read(handle, 0x10, &value), 0);
    EXPECT_EQ(jtag->Write(handle, 0x10, 1), 0);
    EXPECT_TRUE(sim.pods[0]->devices[0].access.log.empty());
    ASSERT_EQ(jtag->DeviceSelect(handle, 0), 0);
    EXPECT_EQ(sim.pods[0]->opens, 3u); // the write opened it again first, as every access does
    EXPECT_EQ(jtag->Write(handle, 0x10, 1), 100);
}

TEST_P(ProtocolTest, RawScansBitReverseEachWordAndRespectTheCapacity)
{
    AddPod({CSimDevice(0x0573167, SimFamily::Irac120)});
    int32_t handle = -1;
    ASSERT_EQ(jtag->Open(-1, &handle), 0);
    // After reset the data path is the IDCODE register: 0x0573167, bit 0 first out of TDO.
    const uint32_t zeros[2] = {};
    uint32_t in[2] = {0, 0xAAAAAAAA};
    EXPECT_EQ(jtag->ShiftDR(handle, 32, zeros, in, 1), 100);
    EXPECT_EQ(in[0], 0xE68CEA00u); // 0x00573167 with its bits reversed
    EXPECT_EQ(in[1], 0xAAAAAAAAu);
    sim.pods[0]->scans.clear();
    EXPECT_EQ(jtag->ShiftDR(handle, 33, zeros, in, 1), 0);
    EXPECT_EQ(jtag->ShiftIR(handle, 64, zeros, in, 1), 0);
    EXPECT_TRUE(sim.pods[0]->scans.empty());
    EXPECT_EQ(in[1], 0xAAAAAAAAu);
}

TEST_P(ProtocolTest, ASequenceRunsItsRecordsAndNeedsRoomForEveryRead)
{
    const int32_t handle = OpenTarget(0x0573167, SimFamily::Irac120);
    EXPECT_EQ(jtag->BlockWrite(handle, 0x10, 1), 100);
    EXPECT_EQ(jtag->BlockWrite(handle, 0x14, 2), 100);
    EXPECT_EQ(jtag->BlockRead(handle, 0x10), 100);
    EXPECT_EQ(jtag->BlockRead(handle, 0x14), 100);
    uint32_t values[3] = {0, 0, 0xEE};
    EXPECT_EQ(jtag->Execute(handle, 1, values), 0);
    EXPECT_TRUE(jtag->SawText("jsBlockExecute failed: 2\n"));
    EXPECT_TRUE(Target().access.log.empty());
    EXPECT_EQ(jtag->Execute(handle, 2, values), 100);
    EXPECT_EQ(values[0], 1u);
    EXPECT_EQ(values[1], 2u);
    EXPECT_EQ(values[2], 0xEEu);

    EXPECT_EQ(jtag->ClearSequence(handle), 100);
    for (uint32_t i = 0; i < 512; ++i)
        ASSERT_EQ(jtag->BlockDummyRead(handle, 0), 100);
    EXPECT_EQ(jtag->BlockWrite(handle, 0, 0), 0);
    EXPECT_TRUE(jtag->SawText("Exceeded record length\n"));
}

INSTANTIATE_TEST_SUITE_P(Fronts, ProtocolTest, ::testing::Values(SimFront::Scans, SimFront::Mpsse),
                         SimFixture::FrontName);

} // namespace
