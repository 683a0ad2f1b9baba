// The probe's packet-capture set-up against the simulated probe system: each mode copies the source's
// packets for the target to the probe processor and undoing it lets them pass as before; the entries'
// checks, the undo of a failed set-up, and the probe processor's multicast ID word.
#include "ProbeSetupDlgLogic.h"
#include "ProbeSystemFixture.h"
#include "RioRegisters.h"
#include "StatusCodes.h"

#include <algorithm>
#include <cstring>

namespace
{
using Field = CProbeSetupDlgLogic::Field;

class ProbeSetup : public ProbeSystemFixture
{
protected:
    void SetUp() override
    {
        ProbeSystemFixture::SetUp();
        setup.SetContext(&model.ActivePEs, &model.ActiveConnections, &connected);
    }
    // Source 5, target 6, system switch node 3, the source on its port 1, port 0 cabled to the probe,
    // the target on port 2.
    void Params(int32_t mode, bool block = false)
    {
        ASSERT_TRUE(setup.SetCaptureParams(kSourceID, kTargetID, 3, 1, 0, 2, mode, block));
    }
    std::vector<uint32_t> Sorted(std::vector<uint32_t> pes)
    {
        std::ranges::sort(pes);
        return pes;
    }
    size_t Writes()
    {
        return Fabric(
            [](CSimFabric& f) {
                return size_t(std::ranges::count_if(f.Trace(), [](const SimAccess& a) { return a.bWrite; }));
            });
    }
    uint32_t ProcessorWord()
    {
        const std::vector<uint8_t> word = Probe().Memory().Read(CProbeSetupDlgLogic::kMulticastIdAddress, 4);
        return uint32_t(word[0]) << 24 | uint32_t(word[1]) << 16 | uint32_t(word[2]) << 8 | word[3];
    }

    CProbeSetupDlgLogic setup{Hal()};
};

struct ModeCase
{
    int32_t mode;
    std::vector<ProbeSystemFixture::RouteEntry> routes; // what the mode's wiring needs beyond the fixture's
};

class CaptureModes : public ProbeSetup, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P(CaptureModes, CopiesTheTargetsPacketsToTheProcessorUntilDisabled)
{
    Routes(GetParam().routes);
    ASSERT_EQ(SendFromSource(kTargetID), std::vector<uint32_t>{kTarget});
    Params(GetParam().mode);
    ASSERT_EQ(setup.EnableCapture(), 0) << prompt.LastText();
    EXPECT_TRUE(setup.IsEnabled());
    EXPECT_EQ(Sorted(SendFromSource(kTargetID)), (std::vector<uint32_t>{kProcessor, kTarget}));
    // Packets for other IDs are not copied.
    EXPECT_EQ(SendFromSource(kHostID), std::vector<uint32_t>{kProcessor});
    EXPECT_EQ(ProcessorWord() >> 16 & 0xFF, kTargetID);

    ASSERT_EQ(setup.DisableCapture(), 0) << prompt.LastText();
    EXPECT_FALSE(setup.IsEnabled());
    EXPECT_EQ(SendFromSource(kTargetID), std::vector<uint32_t>{kTarget});
    // The processor's multicast ID stays as the capture left it.
    EXPECT_EQ(ProcessorWord() >> 16 & 0xFF, kTargetID);
    EXPECT_TRUE(prompt.Messages().empty()) << prompt.LastText();
}

INSTANTIATE_TEST_SUITE_P(
    ProbeSetup, CaptureModes,
    ::testing::Values(
        ModeCase{1, {}},
        // Two cables: the system sends source-target traffic both ways through the probe switch.
        ModeCase{2,
                 {{ProbeSystemFixture::kSystemSwitch, 1, ProbeSystemFixture::kTargetID, 0},
                  {ProbeSystemFixture::kProbeSwitch, 4, ProbeSystemFixture::kTargetID, 6},
                  {ProbeSystemFixture::kSystemSwitch, 3, ProbeSystemFixture::kTargetID, 2},
                  {ProbeSystemFixture::kSystemSwitch, 2, ProbeSystemFixture::kSourceID, 0},
                  {ProbeSystemFixture::kProbeSwitch, 4, ProbeSystemFixture::kSourceID, 6},
                  {ProbeSystemFixture::kSystemSwitch, 3, ProbeSystemFixture::kSourceID, 1}}},
        // One cable both ways: the looped-back copy goes back to the system on port 4.
        ModeCase{3, {{ProbeSystemFixture::kProbeSwitch, 0, ProbeSystemFixture::kTargetID, 4}}}),
    [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

// Traffic from the target to the source here: the host reaches the system switch by the source's ID,
// which the blocking route would cut.
TEST_F(ProbeSetup, BlockedResponsesAndTheCaptureRouteStayAfterDisabling)
{
    ASSERT_TRUE(setup.SetCaptureParams(kTargetID, kSourceID, 3, 2, 0, 1, 1, true));
    ASSERT_EQ(setup.EnableCapture(), 0) << prompt.LastText();
    EXPECT_EQ(SwitchRoute(kProbeSwitch, 2, kTargetID), -1); // discarded
    EXPECT_EQ(SwitchRoute(kProbeSwitch, 4, kSourceID), 2);
    ASSERT_EQ(setup.DisableCapture(), 0) << prompt.LastText();
    EXPECT_EQ(SwitchRoute(kProbeSwitch, 2, kTargetID), -1);
    EXPECT_EQ(SwitchRoute(kProbeSwitch, 4, kSourceID), 2);
}

// Block Response Packets acts in modes 1 and 2; with one cable both ways (mode 3) no route is blocked.
TEST_F(ProbeSetup, ModeThreeLeavesResponsesUnblocked)
{
    Routes({{kProbeSwitch, 0, kTargetID, 4}});
    const int32_t before = SwitchRoute(kProbeSwitch, 2, kSourceID);
    Params(3, true);
    ASSERT_EQ(setup.EnableCapture(), 0) << prompt.LastText();
    EXPECT_EQ(SwitchRoute(kProbeSwitch, 2, kSourceID), before);
    EXPECT_NE(before, -1);
}

TEST_F(ProbeSetup, TwiceOrNotAtAllTouchesNoSwitch)
{
    EXPECT_EQ(setup.DisableCapture(), TW_ERR_NOT_RUNNING);
    Params(1);
    ASSERT_EQ(setup.EnableCapture(), 0);
    Fabric([](CSimFabric& f) { f.ClearTrace(); });
    EXPECT_EQ(setup.EnableCapture(), TW_ERR_ALREADY_RUNNING);
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.Trace().size(); }), 0u);
    connected = false;
    EXPECT_EQ(setup.DisableCapture(), TW_ERR_NOT_CONNECTED);
    EXPECT_EQ(prompt.LastText(), "Tarnwick is no longer connected to the target system.");
}

struct EntryCase
{
    Field field;
    const char* text;
    int32_t status;
    const char* message;
};

// IDs beyond the ID size, ports beyond a byte and nodes not in the map are refused before any write.
TEST_F(ProbeSetup, EntriesAreCheckedBeforeAnythingIsWritten)
{
    const EntryCase cases[] = {
        {CProbeSetupDlgLogic::kSourceID, "100h", TW_ERR_INVALID_PARAMETER, "Invalid Data Source DestID."},
        {CProbeSetupDlgLogic::kTargetID, "x", TW_ERR_INVALID_PARAMETER, "Invalid Data Target DestID."},
        {CProbeSetupDlgLogic::kNodeID, "", TW_ERR_INVALID_PARAMETER, "Invalid System Switch NodeID."},
        {CProbeSetupDlgLogic::kIngressPort, "256d", TW_ERR_INVALID_PARAMETER, "Invalid Source Ingress Port."},
        {CProbeSetupDlgLogic::kProbePort, "1FFh", TW_ERR_INVALID_PARAMETER, "Invalid Port To Probe."},
        {CProbeSetupDlgLogic::kEgressPort, "-1", TW_ERR_INVALID_PARAMETER, "Invalid Target Egress Port."},
        {CProbeSetupDlgLogic::kNodeID, "0", TW_ERR_PROBE_CONFIG,
         "System Switch not found.  Please verify the entered node ID."},
        {CProbeSetupDlgLogic::kNodeID, "6d", TW_ERR_PROBE_CONFIG,
         "System Switch not found.  Please verify the entered node ID."},
    };
    for (const EntryCase& c : cases)
    {
        Params(1);
        setup.SetText(c.field, c.text);
        EXPECT_EQ(setup.EnableCapture(), c.status) << c.text;
        EXPECT_EQ(prompt.LastText(), c.message);
        EXPECT_EQ(setup.FailedField(), c.status == TW_ERR_INVALID_PARAMETER ? int32_t(c.field) : -1);
        EXPECT_FALSE(setup.IsEnabled());
    }
    EXPECT_EQ(Writes(), 0u);
    // With 16-bit IDs, 100h is an ID.
    SetDefaultDestIDSize(16);
    Params(1);
    setup.SetText(CProbeSetupDlgLogic::kTargetID, "100h");
    EXPECT_EQ(setup.EnableCapture(), 0) << prompt.LastText();
}

TEST_F(ProbeSetup, RefusesAHostThatIsNoProbeAndALinkThatIsDown)
{
    Params(1);
    connected = false;
    EXPECT_EQ(setup.EnableCapture(), TW_ERR_NOT_CONNECTED);
    EXPECT_EQ(prompt.LastText(), "Tarnwick is not connected to the target system.");
    connected = true;
    // The assembly identity read fails on its way.
    Fabric([](CSimFabric& f) { f.InjectStatus(TW_ERR_DRV_RIO, 1); });
    EXPECT_EQ(setup.EnableCapture(), TW_ERR_DRV_RIO);
    EXPECT_EQ(prompt.LastText().rfind("Unable to obtain assembly information from target system.\n'", 0), 0u);
    EXPECT_EQ(Writes(), 0u);
}

// A gate that fails the n-th maintenance write to one register.
struct FailNthWrite
{
    uint32_t offset;
    int n;
    std::vector<uint32_t> writes; // the words written to it, failed ones included
    int32_t operator()(bool write, uint32_t, uint8_t, uint32_t at, const uint8_t* words, uint32_t, uint32_t)
    {
        if (!write || at != offset)
            return 0;
        uint32_t word = 0;
        std::memcpy(&word, words, sizeof word);
        writes.push_back(word);
        return int(writes.size()) == n ? TW_ERR_DRV_RIO : 0;
    }
};

TEST_F(ProbeSetup, AFailedStepUndoesOnlyTheStepsDoneBeforeIt)
{
    auto gate = std::make_shared<FailNthWrite>(FailNthWrite{RioReg::MulticastMaskPort, 2, {}});
    Hal().SetMaintGate([gate](auto... a) { return (*gate)(a...); });
    Params(1);
    EXPECT_EQ(setup.EnableCapture(), TW_ERR_DRV_RIO);
    Hal().SetMaintGate({});
    EXPECT_FALSE(setup.IsEnabled());
    // Add port 0, add port 2 (failed), then delete port 0 again.
    ASSERT_EQ(gate->writes.size(), 3u);
    EXPECT_EQ(gate->writes[2] >> RioReg::McastPortShift & 0xFF, 0u);
    EXPECT_EQ(gate->writes[2] & RioReg::McastMaskCmdField, RioReg::McastMaskCmdDeletePort);
    EXPECT_EQ(prompt.LastText(), "Unable to add multicast mask to Egress Port on System Switch.");
    Fabric(
        [](CSimFabric& f)
        {
            EXPECT_FALSE(f.PE(kSystemSwitch).HasMaskPort(0, 0));
            EXPECT_FALSE(f.PE(kSystemSwitch).HasMaskPort(0, 2));
        });
    EXPECT_EQ(SendFromSource(kTargetID), std::vector<uint32_t>{kTarget});
}

TEST_F(ProbeSetup, ModeThreeRestoresTheRouteItFoundAndWritesNothingWhenItCannotReadIt)
{
    Routes({{kProbeSwitch, 0, kTargetID, 4}, {kSystemSwitch, 1, kTargetID, 5}});
    Params(3);
    ASSERT_EQ(setup.EnableCapture(), 0) << prompt.LastText();
    EXPECT_EQ(SwitchRoute(kSystemSwitch, 1, kTargetID), 0);
    ASSERT_EQ(setup.DisableCapture(), 0) << prompt.LastText();
    EXPECT_EQ(SwitchRoute(kSystemSwitch, 1, kTargetID), 5);
    const uint32_t loopback = Fabric([](CSimFabric& f) { return f.PE(kProbeSwitch).Read(0x130C8, 2); });
    EXPECT_EQ(loopback & CProbeSetupDlgLogic::kLoopbackBit, 0u);

    // The entry's read fails: nothing at all is written.
    Fabric([](CSimFabric& f) { f.ClearTrace(); });
    Hal().SetMaintGate([](bool write, uint32_t, uint8_t, uint32_t offset, const uint8_t*, uint32_t, uint32_t)
                       { return !write && offset == Tsi57xReg::RoutePort(1) ? TW_ERR_DRV_RIO : 0; });
    EXPECT_EQ(setup.EnableCapture(), TW_ERR_DRV_RIO);
    Hal().SetMaintGate({});
    EXPECT_EQ(prompt.LastText(), "Unable to add route to System Switch.");
    // Only the table's select register, which the read itself needs.
    EXPECT_EQ(Writes(), 1u);
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.Trace().back().ulOffset; }), Tsi57xReg::RouteSelect(1));
    EXPECT_EQ(SwitchRoute(kSystemSwitch, 1, kTargetID), 5);
}

struct WordCase
{
    uint32_t idSize;
    uint32_t target;
    uint32_t before;
    uint32_t after;
};

TEST_F(ProbeSetup, TheProcessorsMulticastIDGoesIntoItsWordByIDSize)
{
    const WordCase cases[] = {{8, 0x12, 0xAABBCCDD, 0xAA12CCDD}, {16, 0x1F4, 0xAABBCCDD, 0xAABB01F4}};
    for (const WordCase& c : cases)
    {
        SetDefaultDestIDSize(c.idSize);
        const uint8_t bytes[4] = {uint8_t(c.before >> 24), uint8_t(c.before >> 16), uint8_t(c.before >> 8),
                                  uint8_t(c.before)};
        Probe().Memory().Write(CProbeSetupDlgLogic::kMulticastIdAddress, bytes, 4);
        ASSERT_TRUE(setup.SetCaptureParams(kSourceID, c.target, 3, 1, 0, 2, 1, false));
        ASSERT_EQ(setup.EnableCapture(), 0) << prompt.LastText();
        EXPECT_EQ(ProcessorWord(), c.after) << c.idSize;
        ASSERT_EQ(setup.DisableCapture(), 0);
    }
}

TEST_F(ProbeSetup, ModeTwoNeedsTheRouteThroughTheProbeSwitch)
{
    Params(2);
    EXPECT_EQ(setup.EnableCapture(), TW_ERR_PROBE_CONFIG);
    EXPECT_EQ(prompt.LastText(),
              "The Tarnwick Probe switch must be in the route between the source and target "
              "PEs.\n\nPlease close this dialog and use Tarnwick to create the appropriate "
              "route, then try again.");
    EXPECT_EQ(Writes(), 0u);
    EXPECT_FALSE(setup.SetCaptureParams(1, 2, 3, 4, 5, 6, 4, false));
}
} // namespace
