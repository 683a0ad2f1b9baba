// The host base device ID lock against other holders, with the retry waits on a manual clock.
#include "FabricFixture.h"

#include "ManualClock.h"

namespace
{
// Index of the simulated PE whose lock register the tests preset and inspect. It has to be the PE
// that SWITCH_PE addresses, or the calls would act on a different lock from the one checked.
constexpr uint32_t kSw = 1;
// Lies between the foreign holders 0005h and 0020h used below, so that both failure codes occur:
// -8 for a lower holder, -7 for a higher one.
constexpr uint16_t kHost = 0x0010;
} // namespace

struct LockCase
{
    const char* name;
    uint16_t wHolder; // FFFFh: free
    uint32_t ulRetries;
    // Nonzero lets the call free another holder's lock instead of waiting for it.
    uint32_t ulBreak;
    int32_t lStatus;
    uint16_t wHolderOut; // holder output after the call (FFFFh: untouched)
    uint16_t wLockAfter;
    uint64_t ulSleptMs;
};

class LockTest : public FabricTest, public ::testing::WithParamInterface<LockCase>
{
};

TEST_P(LockTest, AcquireAgainstHolder)
{
    const LockCase& c = GetParam();
    Load(kSmallFabric);
    fabric.PE(kSw).SetLockHolder(c.wHolder);
    // Has to exist before the call, so that the retry waits are counted here and the 15-retry
    // cases don't take 15 real seconds.
    CManualClock clock;
    // Preset to FFFFh, so a call that leaves the output alone can be told from one that reports a
    // holder.
    uint16_t holder = 0xFFFF;
    EXPECT_EQ(AcquireDeviceLock(SWITCH_PE, kHost, &holder, c.ulRetries, c.ulBreak), c.lStatus);
    EXPECT_EQ(holder, c.wHolderOut);
    EXPECT_EQ(fabric.PE(kSw).LockHolder(), c.wLockAfter);
    EXPECT_EQ(clock.SleptMs(), c.ulSleptMs);
}

// Each retry costs 1000 ms: 15 retries against a holder that stays give 15000, while no retries or
// a broken lock give 0.
INSTANTIATE_TEST_SUITE_P(
    Holders, LockTest,
    ::testing::Values(LockCase{"Free", 0xFFFF, 15, 0, 0, 0xFFFF, kHost, 0},
                      // Writing our own ID frees our lock; the first retry takes it again.
                      LockCase{"HeldByUs", kHost, 15, 0, 0, 0xFFFF, kHost, 1000},
                      LockCase{"LowerHolderAfterRetries", 0x0005, 15, 0, -8, 0x0005, 0x0005, 15000},
                      LockCase{"HigherHolderAfterRetries", 0x0020, 15, 0, -7, 0x0020, 0x0020, 15000},
                      LockCase{"NoRetries", 0x0020, 0, 0, -7, 0x0020, 0x0020, 0},
                      LockCase{"BrokenAndTaken", 0x0020, 15, 1, 0, 0xFFFF, kHost, 0}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return info.param.name; });

TEST_F(FabricTest, AcquireWritesAndReadsBackEachRetry)
{
    Load(kSmallFabric);
    fabric.PE(kSw).SetLockHolder(0x0005);
    CManualClock clock;
    uint16_t holder = 0;
    // Two retries mean three attempts, the first one included, hence the three write and read
    // rounds expected below.
    ASSERT_EQ(AcquireDeviceLock(SWITCH_PE, kHost, &holder, 2, 0), -8);
    const std::vector<std::string> round = {"W 068=00000010", "R 068"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), round.begin(), round.end());
    EXPECT_EQ(Accesses(), expected);
}

// A device without the lock reports success for both calls with an empty trace, even though
// retries and breaking are requested.
TEST_F(FabricTest, DeviceWithoutLockNeedsNoAccess)
{
    Load(kSmallFabric);
    uint16_t holder = 0;
    EXPECT_EQ(AcquireDeviceLock(0x0001, 0x0008, 0, 0xFF, 0, kHost, &holder, 15, 1), 0);
    EXPECT_EQ(ReleaseDeviceLock(0x0001, 0x0008, 0, 0xFF, 0, kHost, &holder), 0);
    EXPECT_TRUE(fabric.Trace().empty());
}

struct ReleaseCase
{
    const char* name;
    uint16_t wHolder;
    int32_t lStatus;
    uint16_t wLockAfter;
    std::vector<std::string> trace;
};

class ReleaseTest : public FabricTest, public ::testing::WithParamInterface<ReleaseCase>
{
};

// The access trace is compared as well as the result, because a needless write of our ID to a free
// lock would take it.
TEST_P(ReleaseTest, Release)
{
    const ReleaseCase& c = GetParam();
    Load(kSmallFabric);
    fabric.PE(kSw).SetLockHolder(c.wHolder);
    uint16_t holder = 0xFFFF;
    EXPECT_EQ(ReleaseDeviceLock(SWITCH_PE, kHost, &holder), c.lStatus);
    EXPECT_EQ(fabric.PE(kSw).LockHolder(), c.wLockAfter);
    EXPECT_EQ(Accesses(), c.trace);
}

// A release reads first and writes only if the holder is 0010h, then reads again to confirm. A
// foreign holder ends it after one read with -8, even when that holder's ID is the higher one.
INSTANTIATE_TEST_SUITE_P(
    Holders, ReleaseTest,
    ::testing::Values(ReleaseCase{"FreeNeedsNoWrite", 0xFFFF, 0, 0xFFFF, {"R 068"}},
                      ReleaseCase{"Ours", kHost, 0, 0xFFFF, {"R 068", "W 068=00000010", "R 068"}},
                      ReleaseCase{"Theirs", 0x0020, -8, 0x0020, {"R 068"}}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return info.param.name; });

// With no retries, the trace is: read finds 0020h, writing 0020h frees the lock, a read confirms
// it, then our own ID is written and read back.
TEST_F(FabricTest, BreakingALockWritesTheHoldersIDFirst)
{
    Load(kSmallFabric);
    fabric.PE(kSw).SetLockHolder(0x0020);
    uint16_t holder = 0;
    ASSERT_EQ(AcquireDeviceLock(SWITCH_PE, kHost, &holder, 0, 1), 0);
    EXPECT_EQ(Accesses(),
              (std::vector<std::string>{"R 068", "W 068=00000020", "R 068", "W 068=00000010", "R 068"}));
}
