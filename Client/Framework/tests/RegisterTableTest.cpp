// The register headers and the family records against numbers typed from the device documentation
// and the public RapidIO register definitions, not read back from the headers: a wrong offset or ID in
// a header moves the HAL and the simulated device together, so only a typed number can catch it.
#include "CpsRegisters.h"
#include "FabricFixture.h"
#include "HalFamilies.h"
#include "I2cMasterRegisters.h"
#include "LaneSpeedCodes.h"
#include "Tsi57xRegisters.h"
#include "Tsi721Registers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// One comparison: the value the code under test uses beside the number typed by hand. The typed
// side must stay a literal, since deriving it from a header constant would make the check compare
// the header with itself.
struct TypedValue
{
    // Printed when the comparison fails. The failure is reported from the shared loop in
    // ExpectTyped, so this text is what identifies the entry.
    const char* name;
    uint32_t header;
    uint32_t typed;
};

// Uses EXPECT rather than ASSERT, so one run lists every wrong entry of a table instead of
// stopping at the first.
void ExpectTyped(std::initializer_list<TypedValue> values)
{
    for (const TypedValue& v : values)
        EXPECT_EQ(v.header, v.typed) << v.name;
}
} // namespace

// Byte offsets that the RapidIO standard fixes for every device. Capability registers (CARs) lie
// below 40h, command and status registers (CSRs) from 40h on.
TEST(RegisterTable, StandardCarsAndCsrs)
{
    ExpectTyped({
        {"Device Identity CAR", RioReg::DeviceIdentity, 0x00},
        {"Device Information CAR", RioReg::DeviceInformation, 0x04},
        {"Assembly Identity CAR", RioReg::AssemblyIdentity, 0x08},
        {"Assembly Information CAR", RioReg::AssemblyInformation, 0x0C},
        {"Processing Element Features CAR", RioReg::PEFeatures, 0x10},
        {"Switch Port Information CAR", RioReg::SwitchPortInformation, 0x14},
        {"Source Operations CAR", RioReg::SourceOperations, 0x18},
        {"Destination Operations CAR", RioReg::DestinationOperations, 0x1C},
        {"Switch Multicast Support CAR", RioReg::SwitchMulticastSupport, 0x30},
        {"Switch Route Table Destination ID Limit CAR", RioReg::SwitchRouteTableDestIDLimit, 0x34},
        {"Switch Multicast Information CAR", RioReg::SwitchMulticastInformation, 0x38},
        {"PE Logical Layer Control CSR", RioReg::PELogicalLayerControl, 0x4C},
        {"Base Device ID CSR", RioReg::BaseDeviceID, 0x60},
        {"Host Base Device ID Lock CSR", RioReg::HostBaseDeviceIDLock, 0x68},
        {"Component Tag CSR", RioReg::ComponentTag, 0x6C},
        {"Standard Route Configuration Destination ID Select CSR", RioReg::RouteConfigDestIDSelect, 0x70},
        {"Standard Route Configuration Port Select CSR", RioReg::RouteConfigPortSelect, 0x74},
        {"Standard Route Default Port CSR", RioReg::RouteDefaultPort, 0x78},
        {"Multicast Mask Port CSR", RioReg::MulticastMaskPort, 0x80},
        {"Multicast Associate Select CSR", RioReg::MulticastAssociateSelect, 0x84},
        {"Multicast Associate Operations CSR", RioReg::MulticastAssociateOperations, 0x88},
    });
}

// The block's position is found through the extended features pointer, so port registers are
// computed from a base. With the base at 100h, a register of port n is at base + offset + n * 20h:
// Port 17 Control is 100h + 5Ch + 220h = 37Ch.
TEST(RegisterTable, LpSerialBlockAtItsUsualPlace)
{
    // The same base goes into each port lookup below, so an error in it shows up in its own entry
    // and in all the port entries together.
    const uint32_t ef = RioReg::DefaultExtFeaturesPointer;
    ExpectTyped({
        {"extended features at", ef, 0x100},
        {"Port Link Time-out CSR", RioReg::PortLinkTimeout, 0x120},
        {"Port Response Time-out CSR", RioReg::PortResponseTimeout, 0x124},
        {"Port General Control CSR", ef + RioReg::EfPortGeneralControl, 0x13C},
        {"Port 0 Link Maintenance Request CSR", RioReg::EfPortRegister(ef, RioReg::EfPortLinkMaintRequest, 0),
         0x140},
        {"Port 1 Link Maintenance Response CSR",
         RioReg::EfPortRegister(ef, RioReg::EfPortLinkMaintResponse, 1), 0x164},
        {"Port 2 Local ackID Status CSR", RioReg::EfPortRegister(ef, RioReg::EfPortLocalAckIDStatus, 2),
         0x188},
        {"Port 3 Error and Status CSR", RioReg::EfPortRegister(ef, RioReg::EfPortErrorStatus, 3), 0x1B8},
        {"Port 0 Control CSR", RioReg::EfPortRegister(ef, RioReg::EfPortControl, 0), 0x15C},
        {"Port 17 Control CSR", RioReg::EfPortRegister(ef, RioReg::EfPortControl, 17), 0x37C},
    });
}

// Bit positions count from the least significant bit, whereas the RapidIO documents number bits
// from the most significant one: the switch feature, bit 3 there, is 1 << 28 here. Fields made of
// a mask and a shift are checked as the combined value, so an error in either part shows: 1Fh
// shifted by 24 gives the inbound ackID field 1F000000h.
TEST(RegisterTable, StandardFieldsAndValues)
{
    ExpectTyped({
        {"Features: bridge", RioReg::FeatBridge, 1u << 31},
        {"Features: memory", RioReg::FeatMemory, 1u << 30},
        {"Features: processor", RioReg::FeatProcessor, 1u << 29},
        {"Features: switch", RioReg::FeatSwitch, 1u << 28},
        {"Features: multicast", RioReg::FeatMulticast, 1u << 10},
        {"Features: extended route configuration", RioReg::FeatExtendedRouteConfig, 1u << 9},
        {"Features: standard route configuration", RioReg::FeatStandardRouteConfig, 1u << 8},
        {"Features: common transport large systems", RioReg::FeatLargeTransport, 1u << 4},
        {"Features: extended features", RioReg::FeatExtendedFeatures, 1u << 3},
        {"lock free", RioReg::LockFree, 0xFFFF},
        {"Base Device ID after reset: 8-bit FFh, 16-bit FFFFh", RioReg::BaseDeviceIDReset, 0x00FFFFFF},
        {"Base Device ID: 8-bit ID shift", RioReg::BaseDeviceIDSmallShift, 16},
        {"Base Device ID: writable fields", RioReg::BaseDeviceIDFields, 0x00FFFFFF},
        {"route configuration: extended form", RioReg::RouteConfigExtended, 1u << 31},
        {"multicast mask command field", RioReg::McastMaskCmdField, 0x70},
        {"mask command: write to verify", RioReg::McastMaskCmdVerify, 0x00},
        {"mask command: add port", RioReg::McastMaskCmdAddPort, 0x10},
        {"mask command: delete port", RioReg::McastMaskCmdDeletePort, 0x20},
        {"mask command: delete all ports", RioReg::McastMaskCmdDeleteAll, 0x40},
        {"mask command: add all ports", RioReg::McastMaskCmdAddAll, 0x50},
        {"mask and association: mask number shift", RioReg::McastMaskShift, 16},
        {"mask and association: port shift", RioReg::McastPortShift, 8},
        {"port present", RioReg::MulticastPresent, 1},
        {"association command field", RioReg::AssocCmdField, 0x60},
        {"association: delete", RioReg::AssocCmdDelete, 0x40},
        {"association: add", RioReg::AssocCmdAdd, 0x60},
        {"association: large transport", RioReg::AssocLargeTransport, 0x80},
        {"Port General Control: discovered", RioReg::PortGenDiscovered, 1u << 29},
        {"Error and Status: port uninitialised", RioReg::ErrStsPortUninitialised, 1u << 0},
        {"Error and Status: port OK", RioReg::ErrStsPortOK, 1u << 1},
        {"link request: reset device", RioReg::LinkReqReset, 3},
        {"link request: input status", RioReg::LinkReqInputStatus, 4},
        {"link response valid", RioReg::LinkRespValid, 1u << 31},
        {"link response ackID 9:5", RioReg::LinkRespAckIDMask << RioReg::LinkRespAckIDShift, 0x3E0},
        {"link response status 4:0", RioReg::LinkRespStatusMask, 0x1F},
        {"ackID status: clear outstanding", RioReg::AckIDClearOutstanding, 1u << 31},
        {"ackID status: inbound 28:24", RioReg::AckIDFieldMask << RioReg::AckIDInboundShift, 0x1F000000},
        {"ackID status: outstanding 12:8", RioReg::AckIDFieldMask << RioReg::AckIDOutstandingShift, 0x1F00},
        {"ackID status: outbound 4:0", RioReg::AckIDFieldMask << RioReg::AckIDOutboundShift, 0x1F},
    });
}

// Address helpers are checked with a port, lane or table number other than 0, because number 0
// would hide a wrong stride. The MAC speed register shared by ports 4 and 5 is reached with a
// multiplier of 4, the lower port's number, not the pair's number 2. The Tsi564 and Tsi574 keep
// that register 4 bytes apart, at 134C4h and 134C8h, so their bases must not be swapped.
TEST(RegisterTable, SwitchFamilyRegisters)
{
    ExpectTyped({
        {"CPS vendor", CpsReg::Vendor, 0x0038},
        {"CPS table select", CpsReg::RouteTableSelect, 0x10070},
        {"CPS shared table", CpsReg::SharedTable, 0xE00000},
        {"CPS port 2 table", CpsReg::PortTable(2), 0xE12000},
        {"CPS domain register", CpsReg::RouteDomain, 0xF20020},
        {"CPS Gen1 quad 3", CpsReg::Gen1QuadBase + 3 * CpsReg::Gen1QuadStride, 0xFF3000},
        {"CPS Gen2 quad configuration", CpsReg::Gen2QuadConfig, 0xF20200},
        {"CPS Gen2 device reset", CpsReg::Gen2DeviceReset, 0xF20300},
        {"CPS Gen2 PLL 2 control", CpsReg::Gen2Pll(2), 0xFF0020},
        {"CPS Gen2 lane 5 control", CpsReg::Gen2Lane(5), 0xFF8500},
        {"CPS entry: next level", CpsReg::EntryNextLevel, 0xDD},
        {"CPS entry: default", CpsReg::EntryDefault, 0xDE},
        {"CPS entry: discard", CpsReg::EntryDiscard, 0xDF},
        {"Tsi57x vendor", Tsi57xReg::Vendor, 0x000D},
        {"Tsi57x port 3 route select", Tsi57xReg::RouteSelect(3), 0x11370},
        {"Tsi57x port 3 route port", Tsi57xReg::RoutePort(3), 0x11374},
        {"Tsi564 default port", Tsi57xReg::DefaultPort, 0x7C},
        {"Tsi564 MAC speed of ports 4 and 5", Tsi57xReg::MacSpeed564Base + Tsi57xReg::MacStride * 4, 0x134C4},
        {"Tsi574 MAC speed of ports 4 and 5", Tsi57xReg::MacSpeed574Base + Tsi57xReg::MacStride * 4, 0x134C8},
        {"Tsi57x ackID reset of port 2", Tsi57xReg::AckIDResetBase + 0x100 * 2, 0x13214},
        {"Tsi57x ackID reset value", Tsi57xReg::AckIDResetValue, 0x40FC8000},
        {"Tsi57x I2C master", Tsi57xReg::I2cBase, 0x1D108},
        {"Tsi500 port 1 state", Tsi57xReg::Tsi500PortStateBase + Tsi57xReg::Tsi500PortStride, 0x30068},
        {"Tsi500 route word of ID 17 in table 1", Tsi57xReg::Tsi500RouteWord(1, 17), 0x30A08},
        {"Tsi500 trained mask", Tsi57xReg::Tsi500TrainedMask, 0xFF800800},
    });
}

// Both chips use the same I2C register offsets from different bases. The status register is 14h
// beyond the base: 49108h + 14h = 4911Ch on the Tsi721 and 1D108h + 14h = 1D11Ch on the Tsi57x.
// The kept-bits mask FEAAFFFFh has zeros at bits 24, 22, 20, 18 and 16, so applying it drops all
// four speed enables listed here before a new one is set. The identity value holds the device in
// the upper half and the vendor in the lower.
TEST(RegisterTable, BridgeAndI2cRegisters)
{
    ExpectTyped({
        {"Tsi721 identity", TWFM_IDENTITY(Tsi721Reg::Device, Tsi721Reg::Vendor), 0x80AB0038},
        {"Tsi721 Port 0 Control 2", Tsi721Reg::PortControl2, 0x154},
        {"Tsi721 enable 1250", Tsi721Reg::Enable1250, 1u << 24},
        {"Tsi721 enable 2500", Tsi721Reg::Enable2500, 1u << 22},
        {"Tsi721 enable 3125", Tsi721Reg::Enable3125, 1u << 20},
        {"Tsi721 enable 5000", Tsi721Reg::Enable5000, 1u << 18},
        {"Tsi721 kept bits", Tsi721Reg::EnableKeep, 0xFEAAFFFF},
        {"Tsi721 I2C device", Tsi721Reg::I2cBase + I2cReg::Device, 0x49108},
        {"Tsi721 I2C command", Tsi721Reg::I2cBase + I2cReg::Command, 0x4910C},
        {"Tsi721 I2C read data", Tsi721Reg::I2cBase + I2cReg::ReadData, 0x49110},
        {"Tsi721 I2C write data", Tsi721Reg::I2cBase + I2cReg::WriteData, 0x49114},
        {"Tsi721 I2C status", Tsi721Reg::I2cBase + I2cReg::Status, 0x4911C},
        {"Tsi57x I2C status", Tsi57xReg::I2cBase + I2cReg::Status, 0x1D11C},
        {"I2C write command", I2cReg::CmdWrite, 0xC0000000},
        {"I2C read command", I2cReg::CmdRead, 0x80000000},
        {"I2C status clear", I2cReg::StatusClear, 0x03030F9F},
    });
}

TEST(RegisterTable, SpeedCodesGiveTheirMHz)
{
    // The 2-bit code of the CPS Gen1 quads, the Tsi57x MAC pairs and the PMC6352.
    EXPECT_EQ(LaneSpeedCodeMHz(0), 1250u);
    // Codes 0 to 2 map to speeds; code 3 has none and yields 0 MHz. The input may be a whole
    // register value: 26h is 100110 in binary, its two low bits are 2, and the result is 3125.
    EXPECT_EQ(LaneSpeedCodeMHz(1), 2500u);
    EXPECT_EQ(LaneSpeedCodeMHz(2), 3125u);
    EXPECT_EQ(LaneSpeedCodeMHz(3), 0u);
    EXPECT_EQ(LaneSpeedCodeMHz(0x26), 3125u) << "only bits 1:0 count";
    EXPECT_EQ(LaneSpeedCodeOf(2500), 1u);
    // The reverse lookup can't use 0 for "no code", since 0 is the code of 1250 MHz; speeds
    // outside the three get the separate constant.
    EXPECT_EQ(LaneSpeedCodeOf(5000), kLaneSpeedCodeNone);

    // Compared as vectors, so the order and the number of speeds are fixed along with the values.
    EXPECT_EQ(std::vector<uint32_t>(std::begin(TWFM_LANE_SPEEDS_MHZ), std::end(TWFM_LANE_SPEEDS_MHZ)),
              (std::vector<uint32_t>{1250, 2500, 3125, 5000, 6250}));

    // The Tsi721's baud-rate codes; 6250 MHz has none.
    const uint32_t typed[][3] = {
        {1250, 1, 1u << 24}, {2500, 2, 1u << 22}, {3125, 3, 1u << 20}, {5000, 4, 1u << 18}};
    // Equal sizes, together with a match for each of the four different typed speeds below, mean
    // the table holds exactly these speeds and no extra one.
    ASSERT_EQ(std::size(Tsi721Reg::kSpeeds), std::size(typed));
    for (const auto& t : typed)
    {
        // Searches by speed, so the order of the Tsi721 table is free to change.
        const auto* speed = std::find_if(std::begin(Tsi721Reg::kSpeeds), std::end(Tsi721Reg::kSpeeds),
                                         [&](const Tsi721Speed& s) { return s.ulMHz == t[0]; });
        // Has to be an ASSERT: a missing speed leaves the end iterator, which the next lines would
        // dereference.
        ASSERT_NE(speed, std::end(Tsi721Reg::kSpeeds)) << t[0];
        EXPECT_EQ(speed->ulBaud, t[1]) << t[0];
        EXPECT_EQ(speed->ulEnable, t[2]) << t[0];
    }

    // CPS Gen2: (PLL select, lane rate field of bits 4:1) per speed.
    const uint32_t gen2[][3] = {{1250, 0, 0}, {2500, 0, 5}, {3125, 1, 5}, {5000, 0, 10}, {6250, 1, 10}};
    // Has to stop the test on a mismatch, because the loop indexes both tables up to the typed
    // size.
    ASSERT_EQ(std::size(kCpsGen2LaneSpeeds), std::size(gen2));
    // Unlike the Tsi721 table, this one is compared by position, so its order matters. Neither
    // field alone identifies a speed: 2500 and 3125 share lane rate 5, and 5000 and 6250 share
    // lane rate 10; the PLL select of 1 marks the speed that is 1.25 times the other.
    for (size_t i = 0; i < std::size(gen2); ++i)
    {
        EXPECT_EQ(kCpsGen2LaneSpeeds[i].ulMHz, gen2[i][0]);
        EXPECT_EQ(kCpsGen2LaneSpeeds[i].ulPllSelect, gen2[i][1]) << gen2[i][0];
        EXPECT_EQ(kCpsGen2LaneSpeeds[i].ulLaneRate, gen2[i][2]) << gen2[i][0];
    }
}

// Every identity the families name, typed as (vendor, device), finds its record once the families are
// registered; identities next to them find none.
TEST_F(FabricTest, EveryFamilyIdentityFindsItsRecord)
{
    // Has to run before the lookups, which are expected to find the families' records through this
    // registration.
    RegisterDeviceFamilies(nullptr, nullptr);
    struct Identity
    {
        // Vendor comes first here, as in the identity queries at the end of the test, but
        // FindHalInterface takes the device first. Swapping the two would still compile, since
        // both are 16-bit numbers.
        uint16_t wVendor;
        uint16_t wDevice;
        bool bRegistered;
    };
    // The identities expected to be missing sit at the edges of the registered groups: 0359h and
    // 0360h around 035Ah to 035Fh, 0376h in the gap between 0375h and 0377h, 0573h and 0579h
    // around 0574h to 0578h. The last two pair a known device with the other vendor, which catches
    // a lookup that ignores the vendor. The all-zero identity is a registered one, so it can't
    // serve as a "not found" example.
    const Identity identities[] = {
        {0x0038, 0x035A, true},  {0x0038, 0x035B, true},  {0x0038, 0x035C, true},  {0x0038, 0x035D, true},
        {0x0038, 0x035E, true},  {0x0038, 0x035F, true},  {0x0038, 0x0374, true},  {0x0038, 0x0375, true},
        {0x0038, 0x0377, true},  {0x0038, 0x0378, true},  {0x0038, 0x0379, true},  {0x0038, 0x0310, true},
        {0x0038, 0x80AB, true},  {0x000D, 0x0500, true},  {0x000D, 0x0564, true},  {0x000D, 0x0568, true},
        {0x000D, 0x0574, true},  {0x000D, 0x0575, true},  {0x000D, 0x0576, true},  {0x000D, 0x0577, true},
        {0x000D, 0x0578, true},  {0x003B, 0x6352, true},  {0x0001, 0x0008, true},  {0x0001, 0x0006, true},
        {0x0064, 0x0100, true},  {0x0030, 0x0000, true},  {0x0030, 0x0096, true},  {0x000D, 0x0400, true},
        {0x006A, 0x0001, true},  {0x0000, 0x0E01, true},  {0x005A, 0x0000, true},  {0x0002, 0x0002, true},
        {0x0002, 0x0003, true},  {0x0002, 0x0012, true},  {0x0000, 0x0000, true},  {0x0038, 0x0359, false},
        {0x0038, 0x0360, false}, {0x0038, 0x0376, false}, {0x0038, 0x037A, false}, {0x000D, 0x0573, false},
        {0x000D, 0x0579, false}, {0x0038, 0x0564, false}, {0x000D, 0x035A, false},
    };
    // The message prints vendor and device in hexadecimal, in the order of the table above, so a
    // failing pair can be found there directly.
    for (const Identity& id : identities)
        EXPECT_EQ(FindHalInterface(id.wDevice, id.wVendor) != nullptr, id.bRegistered)
            << std::hex << id.wVendor << "/" << id.wDevice;

    // What the identity alone answers.
    EXPECT_EQ(IsPerPortRouting(0x0038, 0x035A), 1);
    // These queries take only a vendor and a device, no port, destination or hop count, so no
    // particular PE is addressed by them.
    EXPECT_EQ(IsPerPortRouting(0x0038, 0x0379), 1);
    EXPECT_EQ(IsPerPortRouting(0x0038, 0x0310), 0) << "the 70K2000 has the shared table only";
    EXPECT_EQ(SwitchUsesDeviceID(0x003B, 0x6352), 1);
    EXPECT_EQ(IsEepromAccessSupported(0x0038, 0x80AB), 1);
}
