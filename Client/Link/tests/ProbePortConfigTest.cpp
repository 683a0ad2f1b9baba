// The probe switch's cable ports against the simulated probe system: their state read into the boxes,
// a box's bit written through to the hardware and read back, and no write after a failed read.
#include "ProbePortConfigDlgLogic.h"
#include "ProbeSystemFixture.h"
#include "StatusCodes.h"

namespace
{
using Logic = CProbePortConfigDlgLogic;
using Check = Logic::Check;

class ProbePortConfig : public ProbeSystemFixture
{
protected:
    uint32_t Register(uint32_t offset)
    {
        return Fabric([&](CSimFabric& f) { return f.PE(kProbeSwitch).Read(offset, 2); });
    }
    void SetRegister(uint32_t offset, uint32_t value)
    {
        Fabric([&](CSimFabric& f) { f.PE(kProbeSwitch).Write(offset, value, 2); });
    }
    static uint32_t Lane(uint8_t port, uint32_t lane)
    {
        return Logic::kLaneControlBase + Logic::kPortStride * port + Logic::kLaneStride * lane;
    }
};

TEST_F(ProbePortConfig, ShowsEachPortAsTheHardwareHasIt)
{
    // Port 4: TX inverted in two lanes of four, RX in all; port 6: RX lanes reversed.
    for (uint32_t lane = 0; lane < 4; ++lane)
        SetRegister(Lane(4, lane), Logic::kInvertRxBit | (lane < 2 ? Logic::kInvertTxBit : 0));
    SetRegister(0x136C8, Register(0x136C8) | Logic::kReverseRxBit);
    Logic logic(Hal(), model.ActivePEs);
    logic.Refresh();
    EXPECT_EQ(logic.Port(0).status, "Status: Not Trained");
    EXPECT_EQ(logic.Port(1).status, "Status: Trained");
    EXPECT_EQ(logic.Port(2).status, "Status: Trained");
    EXPECT_EQ(logic.Port(0).speedMHz, 0u);
    EXPECT_EQ(logic.Port(1).speedMHz, 3125u);
    EXPECT_EQ(logic.Port(1).boxes[Logic::kInvertTx], Check::Indeterminate);
    EXPECT_EQ(logic.Port(1).boxes[Logic::kInvertRx], Check::Checked);
    EXPECT_EQ(logic.Port(2).boxes[Logic::kReverseRx], Check::Checked);
    EXPECT_EQ(logic.Port(2).boxes[Logic::kReverseTx], Check::Unchecked);
    EXPECT_EQ(logic.Port(0).boxes[Logic::kInvertRx], Check::Unchecked);
}

struct BoxCase
{
    size_t port; // index into the ports
    Logic::Box box;
    uint32_t offset;
    uint32_t bit;
};

TEST_F(ProbePortConfig, ABoxChangesOnlyItsBitAndShowsTheResult)
{
    const BoxCase cases[] = {{0, Logic::kReverseTx, 0x130C8, 0x80},
                             {1, Logic::kReverseRx, 0x134C8, 0x40},
                             {2, Logic::kInvertTx, 0x1E60C, 0x40000},
                             {0, Logic::kInvertRx, 0x1E00C, 0x80000}};
    Logic logic(Hal(), model.ActivePEs);
    for (const BoxCase& c : cases)
    {
        const uint32_t before = Register(c.offset);
        logic.SetBox(c.port, c.box, true);
        EXPECT_EQ(Register(c.offset), before | c.bit) << c.offset;
        // Every lane of the port gets the bit.
        if (c.offset >= Logic::kLaneControlBase)
        {
            EXPECT_EQ(Register(c.offset + 3 * Logic::kLaneStride) & c.bit, c.bit);
        }
        EXPECT_EQ(logic.Port(c.port).boxes[c.box], Check::Checked);
        logic.SetBox(c.port, c.box, false);
        EXPECT_EQ(Register(c.offset), before & ~c.bit);
        EXPECT_EQ(logic.Port(c.port).boxes[c.box], Check::Unchecked);
    }
    logic.SetSpeed(1, 1250);
    EXPECT_EQ(logic.Port(1).speedMHz, 1250u);
}

TEST_F(ProbePortConfig, AFailedReadWritesNothingAndShowsTheBoxUnknown)
{
    Logic logic(Hal(), model.ActivePEs);
    Fabric([](CSimFabric& f) { f.ClearTrace(); });
    Hal().SetMaintGate([](bool write, uint32_t, uint8_t, uint32_t offset, const uint8_t*, uint32_t, uint32_t)
                       { return !write && offset == 0x134C8 ? TW_ERR_DRV_RIO : 0; });
    logic.SetBox(1, Logic::kReverseTx, true);
    Hal().SetMaintGate({});
    for (const SimAccess& access : Fabric([](CSimFabric& f) { return f.Trace(); }))
        EXPECT_FALSE(access.bWrite) << std::hex << access.ulOffset;
    EXPECT_EQ(logic.Port(1).boxes[Logic::kReverseTx], Check::Indeterminate);
}

TEST_F(ProbePortConfig, WithoutAProbeSwitchInTheMapItIsTakenForATsi574)
{
    const CPEList empty;
    Logic logic(Hal(), empty);
    EXPECT_EQ(logic.VendorID(), 0x000D);
    EXPECT_EQ(logic.DeviceID(), 0x0574);
    logic.Refresh();
    EXPECT_EQ(logic.Port(2).status, "Status: Trained");
}
} // namespace
