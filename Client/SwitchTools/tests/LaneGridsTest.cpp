// The mapping grid, the lane grid and the port speed change against the simulated CPS1848 reached through
// the map, as the windows use them.
#include "CPSPortSpeedChange.h"
#include "CPSQuadConfigGridLogic.h"
#include "CPSSerDesConfigLogic.h"
#include "CpsRegisters.h"
#include "IDT_DFE_Run.h"
#include "LaneTestSupport.h"
#include "ManualClock.h"
#include "ScriptedProgress.h"
#include "StatusCodes.h"

#include <gtest/gtest.h>

using Q = CCPSQuadConfigGridLogic;
using S = CCPSSerDesConfigLogic;

class LaneGrids : public LaneFixture
{
protected:
    void SetUp() override
    {
        LaneFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(Discover());
    }
    const Q::Row* RowOf(const Q& grid, uint32_t port)
    {
        for (const Q::Row& row : grid.Rows())
            if (row.Port == port)
                return &row;
        return nullptr;
    }
    size_t IndexOf(const Q& grid, uint32_t port) { return RowOf(grid, port) - grid.Rows().data(); }
    // Counts the writes the target-access object sends while fn runs.
    template <typename Fn>
    int Writes(Fn fn)
    {
        int writes = 0;
        Hal().SetMaintGate([&writes](bool write, uint32_t, uint8_t, uint32_t, const uint8_t*, uint32_t,
                                     uint32_t) { return writes += write ? 1 : 0, 0; });
        fn();
        Hal().SetMaintGate({});
        return writes;
    }
    void FailWritesTo(uint32_t offset)
    {
        Hal().SetMaintGate([offset](bool write, uint32_t, uint8_t, uint32_t at, const uint8_t*, uint32_t,
                                    uint32_t) { return write && at == offset ? TW_ERR_DRV_RIO : 0; });
    }
};

TEST_F(LaneGrids, MappingGridShowsEachPortOfEachQuad)
{
    Q grid(Hal(), model, connected, false);
    EXPECT_FALSE(grid.SetTarget(0)); // the host
    ASSERT_TRUE(grid.SetTarget(SwitchID()));
    EXPECT_EQ(grid.Title(), "Enhanced Feature - Port/Lane Mapping and Control - Node 2");
    ASSERT_TRUE(grid.Rebuild()) << prompt.LastText();
    ASSERT_EQ(grid.Rows().size(), 12u);
    // Quad order, then port order: quad 0 holds ports 0, 4, 8.
    EXPECT_EQ(grid.Rows()[1].Port, 4u);
    const Q::Row& p1 = *RowOf(grid, 1);
    EXPECT_EQ(p1.Cells[Q::kLanes], "4-7");
    EXPECT_EQ(p1.Cells[Q::kWidth], "x4");
    EXPECT_EQ(p1.Cells[Q::kPll], "1");
    EXPECT_EQ(p1.Cells[Q::kEnable], "Y");
    EXPECT_EQ(p1.Cells[Q::kSpeed], "3.125");
    EXPECT_EQ(p1.Background, Q::kAliceBlue);
    EXPECT_EQ(p1.StatusColour, Q::kTrained);
    EXPECT_EQ(RowOf(grid, 5)->Cells[Q::kSpeed], "5.0");
    EXPECT_EQ(RowOf(grid, 2)->Cells[Q::kStatus], "Uninit");
    EXPECT_EQ(RowOf(grid, 2)->Background, Q::kWhite);
    EXPECT_EQ(RowOf(grid, 2)->Cells[Q::kOverride], "No override");
    bool offline = false;
    Q unconnected(Hal(), model, offline, false);
    ASSERT_TRUE(unconnected.SetTarget(SwitchID()));
    EXPECT_FALSE(unconnected.Rebuild());
}

// Quad 1 to value 1: port 1 keeps lanes 4-5 and port 13 appears on 6-7, read back from the switch.
TEST_F(LaneGrids, ALaneMapChangeIsReadBack)
{
    Q grid(Hal(), model, connected, false);
    ASSERT_TRUE(grid.SetTarget(SwitchID()));
    ASSERT_TRUE(grid.Rebuild());
    ASSERT_TRUE(grid.Edit(IndexOf(grid, 1), Q::kQuadConfig, 1)) << prompt.LastText();
    EXPECT_EQ(Register(CpsReg::Gen2QuadConfig), 0x4u);
    ASSERT_EQ(grid.Rows().size(), 13u);
    EXPECT_EQ(RowOf(grid, 1)->Cells[Q::kLanes], "4-5");
    EXPECT_EQ(RowOf(grid, 13)->Cells[Q::kLanes], "6-7");
    EXPECT_EQ(RowOf(grid, 13)->Cells[Q::kQuadConfig], "1");
}

TEST_F(LaneGrids, PortCellsWriteTheirBits)
{
    Q grid(Hal(), model, connected, false);
    ASSERT_TRUE(grid.SetTarget(SwitchID()));
    ASSERT_TRUE(grid.Rebuild());
    const size_t row = IndexOf(grid, 5);
    struct Case
    {
        int column;
        int index;
        uint32_t offset;
        uint32_t mask;
        uint32_t expected;
        const char* cell;
    };
    const Case cases[] = {
        {Q::kOverride, 4, CpsLaneReg::PortControl(5), 7u << 24, 6u << 24, "1x/4x port"},
        {Q::kEnable, 0, CpsLaneReg::PortControl(5), 1u << 23, 1u << 23, "N"},
        {Q::kEnable, 1, CpsLaneReg::PortControl(5), 1u << 23, 0, "Y"},
        {Q::kLockout, 1, CpsLaneReg::PortControl(5), 1u << 1, 1u << 1, "Y"},
        {Q::kInputEnable, 0, CpsLaneReg::PortControl(5), 1u << 21, 0, "N"},
        {Q::kOutputEnable, 0, CpsLaneReg::PortControl(5), 1u << 22, 0, "N"},
        {Q::kTxFlowControl, 0, CpsLaneReg::PortOps(5), 1u << 19, 1u << 19, "N"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Q::Headings()[c.column]);
        ASSERT_TRUE(grid.Edit(row, c.column, c.index)) << prompt.LastText();
        EXPECT_EQ(Register(c.offset) & c.mask, c.expected);
        EXPECT_EQ(grid.Rows()[row].Cells[c.column], c.cell);
    }
    ASSERT_TRUE(grid.EnableAllInputsOutputs());
    for (const Q::Row& r : grid.Rows())
        EXPECT_EQ(r.Cells[Q::kInputEnable] + r.Cells[Q::kOutputEnable], "YY") << r.Port;
    // A failed write fails the edit, says why and leaves the cell.
    FailWritesTo(CpsLaneReg::PortControl(5));
    EXPECT_FALSE(grid.Edit(row, Q::kInputEnable, 0));
    Hal().SetMaintGate({});
    EXPECT_EQ(grid.Rows()[row].Cells[Q::kInputEnable], "Y");
    EXPECT_NE(prompt.LastText().find("Unable to change port 5."), std::string::npos);
}

// Port 0 carries the access: disabling or locking it out, or changing its speed, asks first.
TEST_F(LaneGrids, EditsThatCanCutTheLinkAskFirst)
{
    Q grid(Hal(), model, connected, false);
    ASSERT_TRUE(grid.SetTarget(SwitchID()));
    ASSERT_TRUE(grid.Rebuild());
    const size_t row = IndexOf(grid, 0);
    for (const auto& [column, index] : {std::pair{Q::kEnable, 0}, {Q::kLockout, 1}, {Q::kSpeed, 0}})
    {
        prompt.QueueAnswer(IDNO);
        EXPECT_EQ(Writes([&] { EXPECT_FALSE(grid.Edit(row, column, index)); }), 0);
        EXPECT_NE(prompt.LastText().find("Port 0 carries Tarnwick's access"), std::string::npos);
    }
    prompt.Clear();
    EXPECT_TRUE(grid.Edit(IndexOf(grid, 5), Q::kLockout, 1));
    EXPECT_TRUE(prompt.Texts().empty());
    // A scan on a lane of port 0 resets it every measurement: asked, declined, nothing written.
    CIDT_DFE_Run run(Target(), 0, 0);
    prompt.QueueAnswer(IDNO);
    EXPECT_EQ(Writes([&] { EXPECT_EQ(run.Scan(DfeScanParams{}), TW_ERR_USER_ABORT); }), 0);
}

// Port 1 on lanes 4-5 shares PLL 1 with port 13: 3.125 to 5.0 Gbaud changes the PLL's class, so port 13
// follows after the question; Cancel changes nothing. A four-lane port is never asked about.
TEST_F(LaneGrids, PortSpeedChangeTakesThePllsOtherPortsAlong)
{
    ASSERT_EQ(Target().Write(CpsReg::Gen2QuadConfig, 0x4), 0);
    CCPSPortSpeedChange change(Target());
    prompt.QueueAnswer(IDCANCEL);
    EXPECT_EQ(Writes([&] { EXPECT_EQ(change.Change(1, 5000), 0); }), 0);
    EXPECT_TRUE(change.Declined());
    EXPECT_EQ(prompt.Messages().back().caption, "Port Speed Conflict");
    EXPECT_NE(prompt.LastText().find("this port speed change:\n\n13\n\nIf you continue"), std::string::npos);

    prompt.QueueAnswer(IDOK);
    Fabric([](CSimFabric& f) { return f.ClearTrace(), 0; });
    ASSERT_EQ(change.Change(1, 5000), 0) << prompt.LastText();
    EXPECT_EQ(change.Affected(), (std::vector<uint32_t>{1, 13}));
    for (uint32_t lane : {4u, 5u, 6u, 7u})
        EXPECT_EQ(Register(CpsLaneReg::LaneControl(lane)) & 0x1E, 10u << 1) << lane;
    EXPECT_EQ(Register(CpsReg::Gen2Pll(1)) & 1, 0u);
    std::vector<uint32_t> resets;
    for (const SimAccess& a : Fabric([](CSimFabric& f) { return f.Trace(); }))
        if (a.bWrite && a.ulOffset == CpsReg::Gen2DeviceReset)
            resets.push_back(a.ulValue);
    EXPECT_EQ(resets,
              (std::vector<uint32_t>{0x80000000u | 1u << 19 | 1u << 1, 0x80000000u | 1u << 19 | 1u << 13}));
    // The ports come back enabled.
    EXPECT_EQ(Register(CpsLaneReg::PortControl(13)) & CpsLaneReg::CtlPortDisable, 0u);

    // Already at that speed: no access at all.
    prompt.Clear();
    EXPECT_EQ(Writes([&] { EXPECT_EQ(change.Change(1, 5000), 0); }), 0);
    // Port 5 has four lanes: its PLL changes without a question.
    ASSERT_EQ(change.Change(5, 3125), 0);
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_EQ(Register(CpsReg::Gen2Pll(5)) & 1, 1u);
}

// The link lost in the middle of a change is reported as the failure, not waited on.
TEST_F(LaneGrids, ALinkLostMidChangeIsReported)
{
    Q grid(Hal(), model, connected, false);
    ASSERT_TRUE(grid.SetTarget(SwitchID()));
    ASSERT_TRUE(grid.Rebuild());
    FailWritesTo(CpsReg::Gen2DeviceReset);
    EXPECT_FALSE(grid.Edit(IndexOf(grid, 5), Q::kSpeed, 2));
    Hal().SetMaintGate({});
    EXPECT_NE(prompt.LastText().find("Unable to change the port speed."), std::string::npos);
}

TEST_F(LaneGrids, LaneGridCellsWriteTheirFields)
{
    S lanes(Target(), kPort, 4, 7);
    EXPECT_EQ(lanes.Title(), "Enhanced Feature - SerDes Configuration - Port 1 - Lanes 4-7");
    EXPECT_EQ(S(Target(), 14, 10, 10).Title(), "Enhanced Feature - SerDes Configuration - Port 14 - Lane 10");
    lanes.Refresh();
    EXPECT_EQ(lanes.Row(0)[S::kSpeed], "3.125");
    EXPECT_EQ(lanes.Row(0)[S::kDfeOn], "OFF"); // the reset value disables the DFE
    EXPECT_EQ(lanes.Row(0)[S::kTap0], "8");
    struct Case
    {
        int column;
        const char* typed;
        uint32_t offset;
        uint32_t mask;
        uint32_t expected;
        const char* cell;
    };
    const Case cases[] = {
        {S::kPre, "40", CpsLaneReg::LaneTransmitter(5), 0x1Fu << 6, 31u << 6, "31"},
        {S::kPost, "17", CpsLaneReg::LaneTransmitter(5), 0x3F, 17, "17"},
        {S::kStrength, "99", CpsLaneReg::LaneControl(5), 0x3Fu << 5, 63u << 5, "63"},
        {S::kTap0 + 2, "-16", CpsLaneReg::LaneDfeTaps(5), 0x1Fu << 11, 1u << 11, "-15"},
        {S::kTap0 + 1, "40", CpsLaneReg::LaneDfeTaps(5), 0x3Fu << 5, 40u << 5, "40"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(S::Headings()[c.column]);
        ASSERT_TRUE(lanes.EditText(1, c.column, c.typed));
        EXPECT_EQ(Register(c.offset) & c.mask, c.expected);
        EXPECT_EQ(lanes.Row(1)[c.column], c.cell);
    }
    // The strength override is on only while the strength is written.
    EXPECT_EQ(Register(CpsLaneReg::LaneTransmitter(5)) & (1u << 29), 0u);
    EXPECT_FALSE(lanes.EditText(1, S::kPre, "-1"));
    EXPECT_FALSE(lanes.EditText(1, S::kPost, "1f"));
    // DFE ON clears the disable bit, OFF sets it.
    ASSERT_TRUE(lanes.EditChoice(1, S::kDfeOn, 0));
    EXPECT_EQ(Register(CpsLaneReg::LaneDfeControl(5)) & (1u << 18), 0u);
    EXPECT_EQ(lanes.Row(1)[S::kDfeOn], "ON");
    ASSERT_TRUE(lanes.EditChoice(1, S::kDfeOn, 1));
    EXPECT_EQ(Register(CpsLaneReg::LaneDfeControl(5)) & (1u << 18), 1u << 18);
    // 10b loopback for every lane of the port.
    ASSERT_TRUE(lanes.EditChoice(0, S::kLoopback, 0));
    for (uint32_t lane = 4; lane <= 7; ++lane)
        EXPECT_EQ(Register(CpsLaneReg::LaneControl(lane)) & (1u << 15), 1u << 15) << lane;
}

// Counting: the first tick only sets the time base; later ticks add the counts and the time; a failed
// read stops it.
TEST_F(LaneGrids, ErrorCountingAccumulatesPerLane)
{
    CManualClock clock(5000); // the simulated probe times its reads by the clock seam
    S lanes(Target(), kPort, 4, 7);
    lanes.Refresh();
    ASSERT_TRUE(lanes.EditChoice(0, S::kCountEnable, 0));
    EXPECT_TRUE(lanes.Counting());
    EXPECT_EQ(Register(CpsLaneReg::PortOps(kPort)) & (1u << 26), 1u << 26);
    EXPECT_EQ(Register(CpsLaneReg::PortErrRate(kPort)), 0x00030000u);
    ASSERT_EQ(lanes.Tick(), 0);
    EXPECT_EQ(lanes.ElapsedUs(), 0u);
    EXPECT_EQ(lanes.Row(0)[S::kCount], "0");
    EXPECT_EQ(lanes.Row(0)[S::kCountEnable], "Enabled\n0:00:00");
    clock.Advance(1);
    ASSERT_EQ(lanes.Tick(), 0);
    // Taps (8, 0, 0, 0, 0) against the best (8, 12, 6, 3, 1): 1198/64 errors a read, counted 15 at most.
    EXPECT_EQ(lanes.Accumulated(0), 15u);
    EXPECT_EQ(lanes.ElapsedUs(), 1000u); // one millisecond between the two reads
    EXPECT_EQ(lanes.Row(0)[S::kRate], "15000.0");
    FailWritesTo(CpsLaneReg::LaneStatus0(4));
    EXPECT_EQ(lanes.Tick(), TW_ERR_DRV_RIO);
    Hal().SetMaintGate({});
    EXPECT_FALSE(lanes.Counting());
    ASSERT_TRUE(lanes.EditChoice(0, S::kCountEnable, 1));
    EXPECT_EQ(Register(CpsLaneReg::PortOps(kPort)) & (1u << 26), 0u);
}

// The 0377h device offers "0", "1" and "3" for a quad, the third writing 3; the 1616 family keeps its quad
// fields 4 bits apart and counts errors for the whole port, shown on its first lane.
class OtherGen2Grids : public LaneFixture
{
protected:
    void SetUp() override {}
    void ServeSwitch(const char* device)
    {
        const std::string fabric =
            std::string("pe host device=0x80AB vendor=0x0038 ports=1 host reg.60=0x00010001\n"
                        "pe sw device=") +
            device + " vendor=0x0038 ports=16 switch\nlink host:0 sw:0\n";
        ASSERT_NO_FATAL_FAILURE(Serve(fabric));
        ASSERT_NO_FATAL_FAILURE(Discover());
    }
};

TEST_F(OtherGen2Grids, The0377ThirdOptionWritesThree)
{
    ASSERT_NO_FATAL_FAILURE(ServeSwitch("0x0377"));
    Q grid(Hal(), model, connected, false);
    ASSERT_TRUE(grid.SetTarget(SwitchID()));
    ASSERT_TRUE(grid.Rebuild());
    EXPECT_EQ(grid.Options(Q::kQuadConfig), "0\n1\n3\n");
    ASSERT_EQ(grid.Rows().size(), 4u);
    ASSERT_TRUE(grid.Edit(3, Q::kQuadConfig, 2)) << prompt.LastText();
    EXPECT_EQ(Register(CpsReg::Gen2QuadConfig), 3u << 6);
    ASSERT_EQ(grid.Rows().size(), 7u);       // quad 3 now holds four one-lane ports
    EXPECT_EQ(grid.Rows().back().Port, 15u); // port q + 12 on lane 4q + 2
    EXPECT_EQ(grid.Rows().back().Cells[Q::kLanes], "14");
}

TEST_F(OtherGen2Grids, The1616FamilyCountsPerPort)
{
    ASSERT_NO_FATAL_FAILURE(ServeSwitch("0x0379"));
    Q grid(Hal(), model, connected, false);
    ASSERT_TRUE(grid.SetTarget(SwitchID()));
    ASSERT_TRUE(grid.Rebuild());
    ASSERT_TRUE(grid.Edit(1, Q::kQuadConfig, 3)) << prompt.LastText(); // quad 1: ports 4-7, one lane each
    EXPECT_EQ(Register(CpsReg::Gen2QuadConfig), 3u << 4);
    EXPECT_EQ(grid.Rows().size(), 7u);
    S lanes(CCpsLaneTarget(Hal(), 0x0038, 0x0379, 0xFF, 0), 0, 0, 3);
    ASSERT_EQ(lanes.StartCounting(), 0);
    ASSERT_EQ(lanes.Tick(), 0);
    ASSERT_EQ(lanes.Tick(), 0);
    EXPECT_EQ(lanes.Accumulated(0), 15u);
    EXPECT_EQ(lanes.Row(0)[S::kCount], "15");
    EXPECT_EQ(lanes.Row(1)[S::kCount], "");
}
