// The registry, the framework's start, settings and texts, and dispatch to family functions.
#include "FabricFixture.h"

#include "FrameworkDebug.h"
#include "FrameworkStatusCodes.h"

#include <array>
#include <string>

namespace
{
struct RouteCall
{
    int calls = 0;
    std::array<uint32_t, 10> args{};
};
RouteCall g_routeCall;

int32_t RecordRouteAdd(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t ucPort,
                       uint32_t ulType, uint32_t ulSpecial)
{
    ++g_routeCall.calls;
    g_routeCall.args = {wVendorID, wDeviceID, ucLocalPort, ulDestID, ucHopCount,
                        ucTable,   wRoutedID, ucPort,      ulType,   ulSpecial};
    return -11;
}

int32_t MovedExtFeatures(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwPointer)
{
    (void)wVendorID, (void)wDeviceID, (void)ucLocalPort, (void)ulDestID, (void)ucHopCount;
    *pwPointer = 0x200;
    return 0;
}

HalInterface Record(uint16_t wDevice, uint16_t wVendor)
{
    HalInterface record{};
    record.ulIdentity = TWFM_IDENTITY(wDevice, wVendor);
    return record;
}
} // namespace

TEST_F(FabricTest, RegistryHolds256RecordsAndRefusesThe257th)
{
    static std::array<HalInterface, 257> records;
    for (uint16_t i = 0; i < records.size(); ++i)
        records[i] = Record(i, 0x00AA);
    for (uint16_t i = 0; i < 256; ++i)
        ASSERT_TRUE(RegisterHalInterface(&records[i]));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(RegisterHalInterface(&records[256]));
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "Unable to register custom HAL I/F for Vendor 00AAh, Device 0100h.  Increase MAXHALIONTERFACES.\n");
    EXPECT_EQ(FindHalInterface(0, 0x00AA), &records[0]);
    EXPECT_EQ(FindHalInterface(255, 0x00AA), &records[255]);
    EXPECT_EQ(FindHalInterface(256, 0x00AA), nullptr);
}

TEST_F(FabricTest, FirstRecordOfAnIdentityWins)
{
    Load(kSmallFabric);
    static HalInterface first = Record(0x0500, 0x1234);
    static HalInterface second = Record(0x0500, 0x1234);
    second.HalRouteAddEntry = &RecordRouteAdd;
    g_routeCall = {};
    ASSERT_TRUE(RegisterHalInterface(&first));
    ASSERT_TRUE(RegisterHalInterface(&second));
    EXPECT_EQ(CountDebug("Custom HAL I/F for Vendor 1234h, Device 0500h has been registered."), 2u);
    EXPECT_EQ(FindHalInterface(0x0500, 0x1234), &first);
    EXPECT_EQ(RouteAddEntry(SWITCH_PE, 0xFF, 5, 3, 3, 0), -9);
    EXPECT_EQ(g_routeCall.calls, 0);
}

TEST_F(FabricTest, FamilyFunctionGetsExactlyTheDispatcherArguments)
{
    Load(kSmallFabric);
    static HalInterface family = Record(0x0500, 0x1234);
    family.HalRouteAddEntry = &RecordRouteAdd;
    ASSERT_TRUE(RegisterHalInterface(&family));
    g_routeCall = {};
    EXPECT_EQ(RouteAddEntry(0x1234, 0x0500, 0, 0x77, 3, 0x04, 0x0123, 6, 5, 2), -11);
    EXPECT_EQ(g_routeCall.calls, 1);
    EXPECT_EQ(g_routeCall.args,
              (std::array<uint32_t, 10>{0x1234, 0x0500, 0, 0x77, 3, 0x04, 0x0123, 6, 5, 2}));
}

TEST_F(FabricTest, FamilyExtFeaturesPointerMovesThePortDefaults)
{
    Load(kSmallFabric);
    static HalInterface family = Record(0x0500, 0x1234);
    family.HalGetExtFeaturesPointer = &MovedExtFeatures;
    ASSERT_TRUE(RegisterHalInterface(&family));
    uint32_t trained = 9, remaining = 9;
    ASSERT_EQ(IsPortTrained(SWITCH_PE, 3, &trained), 0);
    ASSERT_EQ(ClearPortErrors(SWITCH_PE, 3, &remaining), 0);
    EXPECT_EQ(Accesses(), (std::vector<std::string>{"R 2B8", "R 2B8"}));
}

TEST_F(FabricTest, InitResetsPlatformSettingsAndRegistry)
{
    Load(kSmallFabric);
    static HalInterface family = Record(0x0500, 0x1234);
    RegisterHalInterface(&family);
    SetUseLongDestIDs(1);
    SetTransactionPriority(0);
    EXPECT_EQ(TWFM_Init(), 0);
    EXPECT_EQ(GetUseLongDestIDs(), 0u);
    EXPECT_EQ(GetTransactionPriority(), 2u);
    EXPECT_EQ(FindHalInterface(0x0500, 0x1234), nullptr);
    SetTransactionPriority(3); // refused
    EXPECT_EQ(GetTransactionPriority(), 2u);
}

TEST_F(FabricTest, LargeIDFlagSelectsWhichIDAnEndpointAnswersTo)
{
    Load(R"(
pe host device=1 vendor=0x006A host
pe ep device=2 vendor=0x1234 reg.60=0x00051234
link host:0 ep:0
)");
    uint16_t dev = 0, ven = 0;
    EXPECT_EQ(GetDeviceAndVendor(0, 0x1234, 0, &dev, &ven), CSimFabric::kLostPacketStatus);
    SetUseLongDestIDs(1);
    EXPECT_EQ(GetDeviceAndVendor(0, 0x1234, 0, &dev, &ven), 0);
    EXPECT_EQ(dev, 2);
}

TEST_F(FabricTest, WithoutPlatformTheDriverIsNotOpen)
{
    uint32_t value = 0;
    EXPECT_EQ(MaintRead(0, 0xFFFFFFFF, 0, 0, &value, 1, 4, 4), -3);
    EXPECT_EQ(TWFM_Init(), 0);
}

TEST(FrameworkStatusTest, ErrorTexts)
{
    const std::pair<int32_t, const char*> texts[] = {{0, "No Error."},
                                                     {-5, "Tarnwick Driver Error: RapidIO error."},
                                                     {-11, "Switch cannot suport requested routing."},
                                                     {-16, "Child process error."},
                                                     {-17, "Unknown error."},
                                                     {1, "Unknown error."}};
    for (const auto& [code, text] : texts)
        EXPECT_STREQ(TWFM_GetErrorText(code), text) << code;
}

TEST_F(FabricTest, DebugCategoriesAndTheAccessDump)
{
    Load(kSmallFabric);
    for (uint32_t c = 0; c < 6; ++c)
        EXPECT_EQ(GetDebugCategory(c), c < 4 ? 1u : 0u);
    EXPECT_EQ(GetDebugCategory(6), 0u);
    uint32_t features = 0;
    GetFeatures(SWITCH_PE, &features);
    ASSERT_FALSE(debug.empty());
    EXPECT_EQ(debug.back(),
              "MaintRead\n\tLocalPort=0\n\tDestID=255\n\tHopCount=0\n\tOffset=0x10\n\tWordCount=1\n"
              "\tWordSize=4\n\tStride=4\n\tFirstWord=10000108\n\treturn=0\n");
    SetDebugCategory(2, 0);
    debug.clear();
    GetFeatures(SWITCH_PE, &features);
    EXPECT_TRUE(debug.empty());
}

// A platform that keeps no debug texts is handed none, whatever the categories say; one that keeps them
// again gets them again.
TEST_F(FabricTest, DebugTextsGoOnlyToAPlatformThatKeepsThem)
{
    Load(kSmallFabric);
    static bool keeps = false;
    TWFM_PlatformCallbacks callbacks = TWFM_State().platform;
    callbacks.pfnDebugWanted = [](void*) -> uint32_t { return keeps ? 1 : 0; };
    TWFM_SetPlatform(&callbacks);
    uint32_t features = 0;
    debug.clear();
    GetFeatures(SWITCH_PE, &features);
    EXPECT_EQ(GetDebugCategory(TWFM_DEBUG_ACCESS), 1u);
    EXPECT_EQ(DebugTextWanted(TWFM_DEBUG_ACCESS), 0u);
    EXPECT_TRUE(debug.empty());
    keeps = true;
    GetFeatures(SWITCH_PE, &features);
    EXPECT_EQ(DebugTextWanted(TWFM_DEBUG_ACCESS), 1u);
    EXPECT_FALSE(debug.empty());
}
