// A link failure passing through the framework reaches the caller as the link's own code.
#include "FabricFixture.h"

// The target-access object's translations between the link's codes and the framework's.
#include "FrameworkStatus.h"

struct LinkFailureCase
{
    const char* name;
    int32_t lLinkStatus;
    int32_t lFramework;
};

class LinkFailureTest : public FabricTest, public ::testing::WithParamInterface<LinkFailureCase>
{
};

TEST_P(LinkFailureTest, CallerSeesTheLinkCode)
{
    toFramework = &AppStatusToFrameworkStatus;
    Load(kSmallFabric);
    fabric.InjectStatus(GetParam().lLinkStatus, 1);
    TWFM_ClearLinkFailure();
    uint32_t features = 0;
    const int32_t status = GetFeatures(SWITCH_PE, &features);
    EXPECT_EQ(status, GetParam().lFramework);
    EXPECT_EQ(TWFM_CallerStatus(status, &FrameworkStatusToAppStatus), GetParam().lLinkStatus);
}

// -15 and -18 are link codes ("Incorrect response", "Response mismatch") that share their numbers with
// framework codes of other meaning.
INSTANTIATE_TEST_SUITE_P(Codes, LinkFailureTest,
                         ::testing::Values(LinkFailureCase{"IncorrectResponse", -15, -15},
                                           LinkFailureCase{"ResponseMismatch", -18, -18},
                                           LinkFailureCase{"Timeout", -45, -6},
                                           LinkFailureCase{"DriverTimeout", -310, -5}),
                         [](const ::testing::TestParamInfo<LinkFailureCase>& info)
                         { return info.param.name; });

TEST_F(FabricTest, FrameworkFailureIsTranslatedAfterAnEarlierLinkFailure)
{
    toFramework = &AppStatusToFrameworkStatus;
    Load(kSmallFabric);
    fabric.InjectStatus(-15, 1);
    uint32_t features = 0;
    ASSERT_EQ(GetFeatures(SWITCH_PE, &features), -15);
    // The next operation starts clean: its own -15 (no link answer on port 5) is the framework's.
    TWFM_ClearLinkFailure();
    const int32_t status = SendLinkMaintRequest(SWITCH_PE, 5, 4, nullptr, nullptr);
    ASSERT_EQ(status, -15);
    EXPECT_EQ(TWFM_CallerStatus(status, &FrameworkStatusToAppStatus), -62);
    EXPECT_EQ(TWFM_CallerStatus(0, &FrameworkStatusToAppStatus), 0);
}
