// The endpoint and bridge records: Tsi721 lane speed and EEPROM, the registration order, and the
// records that need no device access to answer.
#include "DiscoveryFixture.h"
#include "FrameworkStatusCodes.h"
#include "HalDispatch.h"
#include "I2cEeprom.h"
#include "I2cMasterRegisters.h"
#include "SimTsi721Bridge.h"

namespace
{
// A Tsi721 at hop 0 behind the host.
const char* const kBridge = "pe host device=0x80AB vendor=0x0038 ports=1 host\n"
                            "pe br device=0x80AB vendor=0x0038 ports=1\nlink host:0 br:0\n";
#define BRIDGE 0x0038, 0x80AB, 0, 0xFF, 0
} // namespace

class Tsi721Test : public DiscoveryTest
{
protected:
    void SetUp() override
    {
        DiscoveryTest::SetUp();
        Load(kBridge);
        fabric.PE(1).SetAcceptAll(true);
    }
    CSimI2cMaster& I2c() { return dynamic_cast<CSimTsi721Bridge*>(fabric.PE(1).Family())->I2c(); }
};

// The host's own bridge stays reachable with its link down, when no baud rate is selected.
TEST_F(Tsi721Test, LaneSpeedThroughControl2)
{
#define LOCAL_BRIDGE 0x0038, 0x80AB, 0, 0xFFFFFFFF, 0
    uint32_t mhz = 0;
    ASSERT_EQ(GetPortSpeedMHz(LOCAL_BRIDGE, 0, &mhz), 0);
    EXPECT_EQ(mhz, 3125u); // the baud rate of the running link
    ASSERT_EQ(SetPortSpeedMHz(LOCAL_BRIDGE, 0, 5000), 0);
    EXPECT_EQ(fabric.PE(0).Read(0x154, 0) & 0x01550000, 0x00040000u);
    fabric.SetLinkTrained(0, 0, false);
    ASSERT_EQ(GetPortSpeedMHz(LOCAL_BRIDGE, 0, &mhz), 0);
    EXPECT_EQ(mhz, 5000u); // no baud rate: the highest enabled one
    EXPECT_EQ(SetPortSpeedMHz(LOCAL_BRIDGE, 0, 6250), TWFM_ERR_NOT_SUPPORTED);
}

// A link of the description trains only at a lane speed the bridge's HAL can report: 6250 MHz has no
// baud-rate code in Port 0 Control 2, so such a link stays down instead of reading as 0 MHz.
TEST_F(DiscoveryTest, Tsi721TrainsOnlyAtSpeedsItsHalReports)
{
    const struct
    {
        uint32_t ulMHz;
        bool bTrained;
    } cases[] = {{1250, true}, {2500, true}, {3125, true}, {5000, true}, {6250, false}};
    for (const auto& c : cases)
    {
        fabric = CSimFabric{};
        Load(("pe host device=0x80AB vendor=0x0038 ports=1 host\npe sw device=0x0374 vendor=0x0038 ports=8 "
              "switch\nlink host:0 sw:0 speed=" +
              std::to_string(c.ulMHz) + "\n")
                 .c_str());
        uint32_t trained = 2;
        uint32_t mhz = 0;
        ASSERT_EQ(IsPortTrained(LOCAL_BRIDGE, 0, &trained), 0);
        ASSERT_EQ(GetPortSpeedMHz(LOCAL_BRIDGE, 0, &mhz), 0);
        EXPECT_EQ(trained, c.bTrained ? 1u : 0u) << c.ulMHz;
        EXPECT_EQ(mhz, c.bTrained ? c.ulMHz : 0u) << c.ulMHz;
    }
}

TEST_F(Tsi721Test, EepromWritesVerifiesAndReads)
{
    ASSERT_EQ(EepromInit(BRIDGE), 0);
    const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(EepromWrite(BRIDGE, 6, 8, data), 0);
    const std::vector<uint8_t>& rom = I2c().Eeprom();
    EXPECT_EQ(std::vector<uint8_t>(rom.begin(), rom.begin() + 14),
              (std::vector<uint8_t>{0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6}));
    uint8_t back[5] = {};
    ASSERT_EQ(EepromRead(BRIDGE, 5, 9, back), 0);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 5), (std::vector<uint8_t>{2, 3, 4, 5, 6}));
}

// A transfer that would run past the last EEPROM address is refused instead of wrapping onto the list
// header at byte 0.
TEST_F(Tsi721Test, EepromTransferPastTheEndIsRefused)
{
    ASSERT_EQ(EepromInit(BRIDGE), 0);
    const uint8_t data[4] = {9, 9, 9, 9};
    uint8_t back[4] = {};
    fabric.ClearTrace();
    EXPECT_EQ(EepromWrite(BRIDGE, 4, 0xFFFE, data), TWFM_ERR_INVALID_PARAMETER);
    EXPECT_EQ(EepromRead(BRIDGE, 4, 0xFFFE, back), TWFM_ERR_INVALID_PARAMETER);
    EXPECT_TRUE(Accesses().empty());
    EXPECT_EQ(EepromWrite(BRIDGE, 2, 0xFFFE, data), 0); // the last two bytes
    const std::vector<uint8_t>& rom = I2c().Eeprom();
    EXPECT_EQ(std::vector<uint8_t>(rom.begin(), rom.begin() + 4), (std::vector<uint8_t>{0, 0, 0xFF, 0xFF}));
    EXPECT_EQ(rom[0xFFFF], 9);
}

TEST_F(Tsi721Test, EepromThatNeverVerifiesGivesUpAfterFourTries)
{
    I2c().SetWritesFail(true);
    const uint8_t data[8] = {};
    EXPECT_EQ(EepromWrite(BRIDGE, 8, 0, data), TWFM_ERR_EEPROM_VERIFY);
    EXPECT_EQ(I2c().WriteCommands(), 4u);
    EXPECT_STREQ(TWFM_GetErrorText(TWFM_ERR_EEPROM_VERIFY), "Unknown error.");
}

TEST_F(Tsi721Test, EepromBusyTooLongTimesOut)
{
    I2c().SetBusyReads(10);
    const uint8_t data[1] = {7};
    EXPECT_EQ(EepromWrite(BRIDGE, 1, 0, data), TWFM_ERR_TIMEOUT);
    I2c().SetBusyReads(9);
    EXPECT_EQ(EepromWrite(BRIDGE, 1, 0, data), 0);
}

TEST_F(Tsi721Test, EepromDeviceRewrittenOnlyWhenItDiffers)
{
    ASSERT_EQ(EepromSetDevice(BRIDGE, 2, 0x50), 0);
    EXPECT_EQ(fabric.PE(1).Read(0x49108, 0), 0x00020050u);
    fabric.ClearTrace();
    ASSERT_EQ(EepromSetDevice(BRIDGE, 2, 0x50), 0);
    EXPECT_EQ(Accesses(), std::vector<std::string>{"R 49108"});
}

// Every family start-up stores its records; the first record of an identity is the one found.
TEST_F(DiscoveryTest, FamiliesRegisterInOrderAndTheFirstWins)
{
    TWFM_ResetModuleState();
    std::vector<std::string> failed;
    RegisterDeviceFamilies([](const char* name, void* out)
                           { static_cast<std::vector<std::string>*>(out)->push_back(name); },
                           &failed);
    EXPECT_TRUE(failed.empty());
    const HalInterface* own = FindHalInterface(0x0003, 0x0002);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->HalSetAcceptAll, nullptr);
    EXPECT_EQ(own->HalGetPortWidth, nullptr); // the generic record's width is shadowed
    EXPECT_NE(FindHalInterface(0x0500, 0x000D), nullptr);
    EXPECT_NE(FindHalInterface(0x0379, 0x0038)->HalSetPortSpeedMHz,
              FindHalInterface(0x0374, 0x0038)->HalSetPortSpeedMHz);
}

TEST_F(DiscoveryTest, AcceptAllOfVendor0002DevicesUsesTheirOwnRegister)
{
    Load("pe host device=0x80AB vendor=0x0038 ports=1 host\npe a device=0x0003 vendor=0x0002\n"
         "pe b device=0x0012 vendor=0x0002\nlink host:0 a:0\n");
    fabric.PE(1).SetAcceptAll(true);
    ASSERT_EQ(SetAcceptAll(0x0002, 0x0003, 0, 0xFF, 0, 1), 0);
    ASSERT_EQ(SetAcceptAll(0x0002, 0x0012, 0, 0xFF, 0, 1), 0);
    EXPECT_EQ(Accesses(), (std::vector<std::string>{"W 10000=00000001", "W 10120=00000001"}));
    uint16_t caps = 0, count = 9;
    ASSERT_EQ(GetVDIDCaps(0x0002, 0x0012, 0, 0xFF, 0, &caps, &count), 0);
    EXPECT_EQ(caps, TWFM_VDID_ACCEPT_ALL);
    EXPECT_EQ(count, 0);
}

struct SecondaryIDCase
{
    uint16_t wDevice;
    uint16_t wCaps;
    uint16_t wSecondary;
};

class Vendor0030Test : public DiscoveryTest, public ::testing::WithParamInterface<SecondaryIDCase>
{
};

TEST_P(Vendor0030Test, ReportsItsSecondaryIDs)
{
    const SecondaryIDCase& c = GetParam();
    uint16_t caps = 0, count = 0, id8 = 0, id16 = 0;
    ASSERT_EQ(GetVDIDCaps(0x0030, c.wDevice, 0, 5, 1, &caps, &count), 0);
    EXPECT_EQ(caps, c.wCaps);
    EXPECT_EQ(count, c.wSecondary);
    EXPECT_EQ(GetNumSecondaryDestIDs(0x0030, c.wDevice, 0, 5, 1, nullptr), TWFM_ERR_INVALID_PARAMETER);
    EXPECT_EQ(GetSecondaryDestID(0x0030, c.wDevice, 0, 5, 1, c.wSecondary, &id8, &id16),
              TWFM_ERR_INVALID_PARAMETER);
}

INSTANTIATE_TEST_SUITE_P(Vdid, Vendor0030Test,
                         ::testing::Values(SecondaryIDCase{0x0000, TWFM_VDID_SECONDARY_IDS, 1},
                                           SecondaryIDCase{
                                               0x0096, TWFM_VDID_SECONDARY_IDS | TWFM_VDID_ACCEPT_ALL, 3}));

TEST_F(DiscoveryTest, IdentityZeroBelievesOnlyTheBridgeBit)
{
    Load("pe host device=0x80AB vendor=0x0038 ports=1 host\npe z device=0 vendor=0 features=0xA0000018\n"
         "link host:0 z:0\n");
    fabric.PE(1).SetAcceptAll(true);
    uint32_t features = 0;
    ASSERT_EQ(GetFeatures(0, 0, 0, 0xFF, 0, &features), 0);
    EXPECT_EQ(features, 0x80000000u);
}

struct Amc460Case
{
    const char* name;
    bool bAcceptsNewID; // the device answers at the ID it is given
    int32_t lStatus;
    uint32_t ulBaseIDAfter;
};

const Amc460Case kAmc460Cases[] = {
    // The write's response is lost, but the read-back at the new ID shows it took.
    {"LostResponseButIDsTook", true, 0, 0x0022FFFF},
    // Nothing answers at the new ID: the failed read-back is the result.
    {"NothingAtTheNewID", false, TWFM_ERR_RAPIDIO, 0x00FFFFFF},
};

class Amc460Test : public DiscoveryTest, public ::testing::WithParamInterface<Amc460Case>
{
};

// The base ID write goes to the new ID, because the device answers from it.
TEST_P(Amc460Test, BaseIDWriteAddressedToTheNewID)
{
    const Amc460Case& c = GetParam();
    Load("pe host device=0x80AB vendor=0x0038 ports=1 host\npe amc device=0x0100 vendor=0x0064\n"
         "link host:0 amc:0\n");
    fabric.PE(1).SetAcceptAll(c.bAcceptsNewID);
    fabric.LoseWriteResponses(0x60, 1);
    const uint16_t id = 0x22;
    EXPECT_EQ(SetDeviceID(0x0064, 0x0100, 0, 0xFF, 0, &id, nullptr), c.lStatus);
    EXPECT_EQ(fabric.PE(1).Read(0x60, 0), c.ulBaseIDAfter);
    ASSERT_GE(fabric.Trace().size(), 3u);
    EXPECT_EQ(fabric.Trace()[0].ulDestID, 0xFFu); // read at the old ID
    EXPECT_TRUE(fabric.Trace()[1].bWrite);
    EXPECT_EQ(fabric.Trace()[1].ulDestID, 0x22u);
    EXPECT_EQ(fabric.Trace()[2].ulDestID, 0x22u); // read-back at the new ID
}

INSTANTIATE_TEST_SUITE_P(Amc460, Amc460Test, ::testing::ValuesIn(kAmc460Cases),
                         [](const ::testing::TestParamInfo<Amc460Case>& info) { return info.param.name; });
