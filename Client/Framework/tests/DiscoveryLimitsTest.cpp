// The walk's limits: remembered routes beyond fifty, destination IDs near the end of their range, a
// chain deeper than the switch stack and the unique-ID field.
#include "DiscoveryFixture.h"
#include "DiscoveryState.h"
#include "FrameworkStatusCodes.h"

#include <cstring>

namespace
{
// host - CPS1848 - Tsi568 with a silent endpoint behind the second switch.
const char* const kTwoDeep = "pe host device=0x80AB vendor=0x0038 ports=1 host reg.60=0x00010001\n"
                             "pe swA device=0x0374 vendor=0x0038 ports=8 switch\n"
                             "pe swB device=0x0568 vendor=0x000D ports=4 switch\n"
                             "pe quiet device=0x0001 vendor=0x006A ports=1 silent\n"
                             "link host:0 swA:0\nlink swA:3 swB:1\nlink swB:2 quiet:0\n";
} // namespace

// A discovery without enumeration must leave a configured fabric's tables as they were, however many
// entries its scan of a silent port overwrote on the way.
TEST_F(DiscoveryTest, LongScanLeavesEveryTableAsFound)
{
    Load(kTwoDeep);
    CSimPE& a = fabric.PE(*fabric.FindPE("swA"));
    CSimPE& b = fabric.PE(*fabric.FindPE("swB"));
    for (uint32_t id = 0; id < 0x100; ++id)
    {
        a.Write(0xE00000 + 4 * id, id % 7, 0); // every port's table
        b.Write(RioReg::RouteConfigDestIDSelect, id, 0);
        b.Write(RioReg::RouteConfigPortSelect, id % 3, 0);
    }
    const std::vector<uint32_t> before = Tables();
    std::vector<uint32_t> scan;
    for (uint32_t id = 0x10; id < 0x10 + 60; ++id)
        scan.push_back(id);
    ASSERT_EQ(Run(0, scan), 0) << log;
    EXPECT_EQ(Used(TWFM_PE_UNKNOWN).size(), 1u);
    EXPECT_TRUE(TWFM_Discovery().rememberedRoutes.empty());
    EXPECT_EQ(Tables(), before);
}

struct DestIDCase
{
    const char* name;
    uint32_t ulFlags;
    uint32_t ulHost;
    uint32_t ulFirst;
    uint32_t ulIncr;
    int32_t lStatus;
    std::vector<uint32_t> ids; // of the endpoints, in walk order
};

const DestIDCase kDestIDCases[] = {
    {"SkipsHostID", 0, 7, 5, 1, 0, {5, 6, 8, 9}},
    {"SkipsProbeIDAndStops", 0, 1, 0xFC, 1, TWFM_ERR_INVALID_PARAMETER, {0xFC, 0xFD, 0xFE}},
    {"ZeroStepGivesOneID", 0, 1, 5, 0, TWFM_ERR_INVALID_PARAMETER, {5}},
    {"StepOverTheEnd", 0, 1, 0xF0, 0x10, TWFM_ERR_INVALID_PARAMETER, {0xF0}},
    {"LongIDs",
     TWFM_DISC_USE_LONG_DEST_IDS,
     0x100,
     0xFFFC,
     1,
     TWFM_ERR_INVALID_PARAMETER,
     {0xFFFC, 0xFFFD, 0xFFFE}},
};

class DestIDTest : public DiscoveryTest, public ::testing::WithParamInterface<DestIDCase>
{
};

// Enumeration never hands out the probe ID, the host's ID or an ID twice, and stops with a clear error
// when the range is used up instead of wrapping round.
TEST_P(DestIDTest, HandsOutOnlyFreeIDs)
{
    const DestIDCase& c = GetParam();
    Load(
        "pe host device=0x80AB vendor=0x0038 ports=1 host\npe sw device=0x035A vendor=0x0038 ports=8 switch\n"
        "pe e1 device=1 vendor=0x006A\npe e2 device=1 vendor=0x006A\npe e3 device=1 vendor=0x006A\n"
        "pe e4 device=1 vendor=0x006A\nlink host:0 sw:0\nlink sw:1 e1:0\nlink sw:2 e2:0\nlink sw:3 e3:0\n"
        "link sw:4 e4:0\n");
    EXPECT_EQ(Run(TWFM_DISC_ENUMERATE | c.ulFlags, {}, c.ulFirst, c.ulIncr, c.ulHost), c.lStatus) << log;
    std::vector<uint32_t> ids;
    for (const RioPE* pe : Used(TWFM_PE_PROCESSOR))
        if (pe->ulNodeID != 0)
            ids.push_back(c.ulFlags ? pe->wLongDestID : pe->wDestID);
    EXPECT_EQ(ids, c.ids);
    if (c.lStatus != 0)
    {
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("choosing the next destination ID (every ID of the range is in use)"),
                  std::string::npos)
            << errors.back();
    }
}

INSTANTIATE_TEST_SUITE_P(IDs, DestIDTest, ::testing::ValuesIn(kDestIDCases),
                         [](const ::testing::TestParamInfo<DestIDCase>& info) { return info.param.name; });

// Each switch level adds to the unique ID; deep chains are cut to the field, and the 51st switch on
// the stack ends the walk.
TEST_F(DiscoveryTest, DeepChainStopsAtTheStackLimitWithBoundedIDs)
{
    std::string text = "pe host device=0x80AB vendor=0x0038 ports=1 host\nlink_placeholder\n";
    std::string links = "link host:0 s0:0\n";
    for (int i = 0; i < 52; ++i)
    {
        text += "pe s" + std::to_string(i) + " device=0x0578 vendor=0x000D ports=2 switch\n";
        if (i > 0)
            links += "link s" + std::to_string(i - 1) + ":1 s" + std::to_string(i) + ":0\n";
    }
    text.replace(text.find("link_placeholder\n"), 17, "");
    Load((text + links).c_str());
    EXPECT_EQ(Run(TWFM_DISC_ENUMERATE), TWFM_ERR_TOO_MANY_SWITCHES);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("There are too many switches in the network."), std::string::npos);
    EXPECT_EQ(Used(TWFM_PE_SWITCH).size(), 51u);
    for (uint32_t i = 0; i < net.ulNumPEs; ++i)
        EXPECT_LT(strnlen(pes[i].szUniqueID, sizeof pes[i].szUniqueID), sizeof pes[i].szUniqueID);
}
