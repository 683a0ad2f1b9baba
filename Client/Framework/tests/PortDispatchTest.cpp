// Lane-speed checks and clearing port errors.
#include "FabricFixture.h"

namespace
{
constexpr uint32_t kSw = 1;
// Port 0 has this register at 158h and the ports are 20h apart: 158h + 3 * 20h = 1B8h.
constexpr uint32_t kErrorStatus3 = 0x1B8; // Port 3 Error and Status CSR of the switch

// Succeeds without touching the link, so an access in the trace could only come from the dispatch
// code. The casts to void keep the parameters named by the macro from raising unused warnings.
int32_t CountingSpeedSetter(TWFM_PE_ADDRESS_PARAMS, uint8_t, uint32_t)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    return 0;
}
} // namespace

TEST_F(FabricTest, PortSpeedIsCheckedBeforeTheFamily)
{
    Load(kSmallFabric);
    // Static storage keeps the record valid beyond the test body.
    static HalInterface family{};
    // Has to match the identity of the PE behind SWITCH_PE, or the 6250 call would find no setter.
    family.ulIdentity = TWFM_IDENTITY(0x0500, 0x1234);
    family.HalSetPortSpeedMHz = &CountingSpeedSetter;
    ASSERT_TRUE(RegisterHalInterface(&family));
    // 3000 is not a lane speed, so it fails with -10 although a setter is registered. 6250 passes
    // the check and reaches the setter; on the endpoint the same speed gets -9, because no setter
    // is found there.
    EXPECT_EQ(SetPortSpeedMHz(SWITCH_PE, 3, 3000), -10);
    EXPECT_EQ(CountDebug("Invalid speed setting 3000."), 1u);
    EXPECT_EQ(SetPortSpeedMHz(SWITCH_PE, 3, 6250), 0);
    EXPECT_EQ(SetPortSpeedMHz(ENDPOINT_PE, 0, 6250), -9);
    EXPECT_EQ(CountDebug("No SetPortSpeed implementation for Device 2 Vendor 1234."), 1u);
    EXPECT_TRUE(fabric.Trace().empty());
}

struct ClearCase
{
    const char* name;
    uint32_t ulLatched;
    // Error bits that stay set however often they are written.
    uint32_t ulStuck;
    uint32_t ulRemaining;
    size_t writes;
};

class ClearPortErrorsTest : public FabricTest, public ::testing::WithParamInterface<ClearCase>
{
};

TEST_P(ClearPortErrorsTest, ClearsWhatCanBeCleared)
{
    const ClearCase& c = GetParam();
    Load(kSmallFabric);
    fabric.PE(kSw).Port(3).ulLatchedErrors = c.ulLatched;
    fabric.PE(kSw).Port(3).ulStuckErrors = c.ulStuck;
    // A nonzero start value proves that the call stores its result even when nothing remains.
    uint32_t remaining = 0xDEAD;
    ASSERT_EQ(ClearPortErrors(SWITCH_PE, 3, &remaining), 0);
    EXPECT_EQ(remaining, c.ulRemaining);
    size_t writes = 0;
    for (const SimAccess& a : fabric.Trace())
        if (a.bWrite)
        {
            ++writes;
            EXPECT_EQ(a.ulOffset, kErrorStatus3);
            // Clearable error bits as found, every other bit as read; error-state bits untouched.
            EXPECT_EQ(a.ulValue & ~0x07120214u & 0x071F071Du, 0u);
            // F8E0F8E2h is the complement of 071F071Dh, the error bits. Of these other bits only
            // bit 1, port OK, reads as set on the trained port, so it alone may be set in the
            // written value.
            EXPECT_EQ(a.ulValue & 0xF8E0F8E2u, 0x00000002u);
        }
    EXPECT_EQ(writes, c.writes);
}

// In the stuck case the first write clears 00020004h and leaves 00000200h; the second changes
// nothing and the call gives up, still returning 0. With no error bits found, nothing is written.
INSTANTIATE_TEST_SUITE_P(
    Errors, ClearPortErrorsTest,
    ::testing::Values(ClearCase{"None", 0, 0, 0, 0}, ClearCase{"Clearable", 0x07120214, 0, 0, 1},
                      ClearCase{"StuckAfterTwoRounds", 0x00020204, 0x00000200, 0x00000200, 2},
                      ClearCase{"ErrorStateBitsRemain", 0x00010008, 0, 0x00010008, 2}),
    [](const ::testing::TestParamInfo<ClearCase>& info) { return info.param.name; });

// Bit 0 is a state, not a clearable error, so it comes back as remaining while the call succeeds.
// A null output pointer is refused with -10.
TEST_F(FabricTest, ClearPortErrorsOnUntrainedPortReportsItsStateBit)
{
    Load(kSmallFabric);
    uint32_t remaining = 0;
    ASSERT_EQ(ClearPortErrors(SWITCH_PE, 5, &remaining), 0);
    EXPECT_EQ(remaining, RioReg::ErrStsPortUninitialised);
    EXPECT_EQ(ClearPortErrors(SWITCH_PE, 5, nullptr), -10);
}
