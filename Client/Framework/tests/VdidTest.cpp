// VDID assignment with a device family that reports its VDID capabilities.
#include "FabricFixture.h"

#include "NetworkContainer.h"
#include "Vdid.h"

#include <memory>

namespace
{
struct FamilyState
{
    int32_t lCapsStatus = 0;
    uint16_t wCaps = 0;
    uint16_t wNumSecondary = 0;
    int acceptAllCalls = 0;
    int32_t lFailSecondaryAt = -1;
    std::vector<std::pair<uint32_t, uint32_t>> secondary; // (index, ID)
};
FamilyState g_family;

#define UNUSED_ADDRESS (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount

int32_t Caps(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwCaps, uint16_t* pwNum)
{
    UNUSED_ADDRESS;
    *pwCaps = g_family.wCaps;
    *pwNum = 0;
    return g_family.lCapsStatus;
}
int32_t NumSecondary(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwCount)
{
    UNUSED_ADDRESS;
    *pwCount = g_family.wNumSecondary;
    return 0;
}
int32_t AcceptAll(TWFM_PE_ADDRESS_PARAMS, uint32_t)
{
    UNUSED_ADDRESS;
    ++g_family.acceptAllCalls;
    return 0;
}
int32_t SetSecondary(TWFM_PE_ADDRESS_PARAMS, uint32_t ulIndex, const uint16_t* pw8, const uint16_t* pw16)
{
    UNUSED_ADDRESS;
    if (static_cast<int32_t>(ulIndex) == g_family.lFailSecondaryAt)
        return -5;
    g_family.secondary.emplace_back(ulIndex, pw8 ? *pw8 : *pw16);
    return 0;
}

HalInterface g_record = []
{
    HalInterface r{};
    r.ulIdentity = TWFM_IDENTITY(0x0099, 0x1234);
    r.HalGetVDIDCaps = &Caps;
    r.HalGetNumSecondaryDestIDs = &NumSecondary;
    r.HalSetAcceptAll = &AcceptAll;
    r.HalSetSecondaryDestID = &SetSecondary;
    return r;
}();
} // namespace

#define FAMILY_PE 0x1234, 0x0099, 0, 5, 1

struct VdidCase
{
    const char* name;
    int32_t lCapsStatus;
    uint16_t wCaps, wNumSecondary;
    bool bSwitch, bLarge;
    uint32_t config[5]; // switch, accept-all, secondary, fallback counts; preference
    int32_t lFailSecondaryAt;
    int32_t lStatus;
    std::vector<uint16_t> vdids;
    uint16_t wMethod;
    int acceptAllCalls;
    size_t secondaryWrites;
};

class VdidTest : public FabricTest, public ::testing::WithParamInterface<VdidCase>
{
};

TEST_P(VdidTest, Assignment)
{
    const VdidCase& c = GetParam();
    Load(kSmallFabric);
    g_family = FamilyState{c.lCapsStatus, c.wCaps, c.wNumSecondary, 0, c.lFailSecondaryAt, {}};
    ASSERT_TRUE(RegisterHalInterface(&g_record));
    SetUseLongDestIDs(c.bLarge ? 1 : 0);
    SetVDIDConfig(c.config[0], c.config[1], c.config[2], c.config[3], c.config[4]);
    auto pe = std::make_unique<RioPE>();
    TWFM_InitPE(pe.get());
    uint32_t next = 0x106;
    EXPECT_EQ(AssignVDIDs(FAMILY_PE, c.bSwitch, &next, pe.get()), c.lStatus);
    const uint16_t* ids = c.bLarge ? pe->awLongVDIDs : pe->awVDIDs;
    const uint16_t count = c.bLarge ? pe->wNumLongVDIDs : pe->wNumVDIDs;
    EXPECT_EQ(std::vector<uint16_t>(ids, ids + std::min<uint16_t>(count, 2)), c.vdids);
    EXPECT_EQ(count, c.vdids.size());
    EXPECT_EQ(pe->wVDIDMethod, c.wMethod);
    EXPECT_EQ(next, 0x106 + c.vdids.size());
    EXPECT_EQ(g_family.acceptAllCalls, c.acceptAllCalls);
    EXPECT_EQ(g_family.secondary.size(), c.secondaryWrites);
    for (size_t i = 0; i < g_family.secondary.size(); ++i)
        EXPECT_EQ(g_family.secondary[i], std::make_pair(static_cast<uint32_t>(i), uint32_t{c.vdids[i]}));
    EXPECT_EQ(pe->wOrigDestID, 0xFFFF); // the field after the VDIDs is untouched
    EXPECT_TRUE(fabric.Trace().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Choices, VdidTest,
    ::testing::Values(
        VdidCase{
            "BothPreferAcceptAll", 0, 3, 2, false, false, {2, 2, 2, 2, 1}, -1, 0, {0x06, 0x07}, 0x8002, 1, 0},
        VdidCase{"BothPreferSecondary", 0, 3, 1, false, false, {2, 2, 2, 2, 2}, -1, 0, {0x06}, 0x8001, 0, 1},
        VdidCase{
            "SecondaryOnlyOneOffered", 0, 1, 1, false, false, {2, 2, 2, 2, 1}, -1, 0, {0x06}, 0x8001, 0, 1},
        VdidCase{"AcceptAllOnly", 0, 2, 0, false, false, {2, 1, 2, 2, 1}, -1, 0, {0x06}, 0x8002, 1, 0},
        VdidCase{"NeitherNextIDStays", 0, 0, 0, false, false, {2, 2, 2, 2, 1}, -1, 0, {}, 0x8002, 1, 0},
        VdidCase{"CapsUnreadableFallBack",
                 -5,
                 3,
                 2,
                 false,
                 false,
                 {0, 0, 0, 2, 1},
                 -1,
                 0,
                 {0x06, 0x07},
                 0x8002,
                 1,
                 0},
        VdidCase{"Switch", 0, 1, 2, true, false, {1, 2, 2, 2, 2}, -1, 0, {0x06}, 0x8002, 1, 0},
        VdidCase{"LargeIDs", 0, 1, 2, false, true, {2, 2, 2, 2, 1}, -1, 0, {0x106, 0x107}, 0x8001, 0, 2},
        VdidCase{
            "CountsClampedToTwo", 0, 3, 3, false, false, {9, 9, 9, 9, 2}, -1, 0, {0x06, 0x07}, 0x8001, 0, 2},
        VdidCase{"SecondaryWriteFails", 0, 1, 2, false, false, {2, 2, 2, 2, 1}, 1, -5, {0x06}, 0, 0, 1}),
    [](const ::testing::TestParamInfo<VdidCase>& info) { return info.param.name; });

TEST_F(FabricTest, VdidsFollowTheBaseIDsOfTheEnumeration)
{
    Load(kSmallFabric);
    g_family = FamilyState{0, 2, 0, 0, -1, {}};
    ASSERT_TRUE(RegisterHalInterface(&g_record));
    SetVDIDConfig(2, 2, 2, 2, 1);
    auto host = std::make_unique<RioPE>(), ep = std::make_unique<RioPE>();
    TWFM_InitPE(host.get());
    TWFM_InitPE(ep.get());
    uint32_t next = 5; // host ID 1, first ID 5, step 1
    ASSERT_EQ(AssignVDIDs(FAMILY_PE, 0, &next, host.get()), 0);
    const uint32_t epBase = next++;
    ASSERT_EQ(AssignVDIDs(FAMILY_PE, 0, &next, ep.get()), 0);
    EXPECT_EQ(std::vector<uint16_t>(host->awVDIDs, host->awVDIDs + 2), (std::vector<uint16_t>{5, 6}));
    EXPECT_EQ(epBase, 7u);
    EXPECT_EQ(std::vector<uint16_t>(ep->awVDIDs, ep->awVDIDs + 2), (std::vector<uint16_t>{8, 9}));
    EXPECT_EQ(CountDebug("g_ulNumSwitchVDIDs=2"), 1u);
}
