/*
 * Checks the Pellan module through its exported functions, comparing the bytes it leaves in the
 * buffer with images written out by hand. Each image test calls Init first, adds runs, and reads
 * back as many bytes as the module reports used. PellanChecksum is also linked in directly, to
 * extend expected images and to check one known value by itself. The cases concentrate on the
 * limits: block length, data width, buffer capacity, address space and block count.
 */
#include "LoadedPlugin.h"
#include "PellanChecksum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

class Pellan : public testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no null export is called.
    void SetUp() override { ASSERT_TRUE(plugin.Complete()) << dlerror(); }

    int32_t Add(uint32_t deviceId, uint32_t address, const std::vector<uint32_t>& values)
    {
        // Capacity and buffer are passed as 0 and null on purpose: the module works with those
        // given to Init.
        return plugin.Add(0x0038, deviceId, 0, nullptr, address, uint32_t(values.size()), values.data());
    }
    Bytes Image() const { return plugin.Image(buffer.data()); }
    // Takes the image by value and returns it with the checksum of all its bytes added, high byte
    // first.
    static Bytes WithChecksum(Bytes image)
    {
        const uint16_t sum = PellanChecksum(image.data(), image.size());
        image.push_back(uint8_t(sum >> 8));
        image.push_back(uint8_t(sum));
        return image;
    }

    LoadedPlugin plugin{PELLAN_MODULE_PATH};
    // The EEh fill shows which bytes were never written. One MiB holds the largest image built
    // here, 65536 blocks of 8 bytes plus header and checksum.
    Bytes buffer = Bytes(1 << 20, 0xEE);
};

TEST(PellanChecksum, IsTheNonAugmentedShiftRegisterOf8005h)
{
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(PellanChecksum(abc, 3), 0xE326);
    EXPECT_EQ(PellanChecksum(abc, 0), 0x0000);
}

TEST_F(Pellan, ListsTheCpsSwitchesVendorFirst)
{
    EXPECT_EQ(plugin.Devices(),
              (std::vector<uint32_t>{0x0038035A, 0x0038035B, 0x0038035C, 0x0038035D, 0x0038035E, 0x0038035F,
                                     0x00380374, 0x00380375, 0x00380377, 0x00380378, 0x00380379, 0x00380310,
                                     0x00380320}));
    // Devices has left the cursor at the end, so this call must fail and leave the marker value
    // alone.
    EepromPluginIdentity identity{0x12345678};
    EXPECT_EQ(plugin.GetNext(&identity), EEPROM_PLUGIN_NO_MORE_DEVICES);
    EXPECT_EQ(identity.value, 0x12345678u);
}

TEST_F(Pellan, RefusesABufferSmallerThanTheHeader)
{
    EXPECT_EQ(plugin.Init(0x0038, 0x035A, 3, buffer.data()), EEPROM_PLUGIN_IMAGE_TOO_SMALL);
    EXPECT_EQ(plugin.Init(0x0038, 0x035A, 4, buffer.data()), EEPROM_PLUGIN_OK);
    EXPECT_EQ(Image(), (Bytes{0xAA, 0xAA, 0x00, 0x00}));
}

TEST_F(Pellan, BuildsOneBlockWithItsChecksum)
{
    ASSERT_EQ(plugin.Init(0x0038, 0x035A, uint32_t(buffer.size()), buffer.data()), 0);
    ASSERT_EQ(Add(0x035A, 0x1004, {0x11223344, 0x55667788}), 0);
    ASSERT_EQ(plugin.Final(), 0);
    // The block header 01 00 04 01 holds the count less one (1) and the word address 1004h / 4 =
    // 401h.
    EXPECT_EQ(Image(), WithChecksum({0xAA, 0xAA, 0x00, 0x00, 0x01, 0x00, 0x04, 0x01, 0x11, 0x22, 0x33, 0x44,
                                     0x55, 0x66, 0x77, 0x88}));
}

TEST_F(Pellan, SplitsALongRunIntoBlocksOf1024)
{
    ASSERT_EQ(plugin.Init(0x0038, 0x035A, uint32_t(buffer.size()), buffer.data()), 0);
    ASSERT_EQ(Add(0x035A, 0x1000, std::vector<uint32_t>(1500, 0xA5A5A5A5)), 0);
    ASSERT_EQ(plugin.Final(), 0);
    const Bytes image = Image();
    // 1500 registers split into 1024 and 476, which take 4096 and 1904 data bytes, each part
    // behind its own 4-byte header.
    ASSERT_EQ(image.size(), 4u + 4 + 4096 + 4 + 1904 + 2);
    // The count less one is 1023 = 3FFh: FFh goes in the first byte and the upper two bits make
    // C0h in the second.
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 8),
              (Bytes{0xAA, 0xAA, 0x00, 0x01, 0xFF, 0xC0, 0x04, 0x00}));
    // The second block starts at 4 + 4 + 4096 = 4104. Its count less one is 475 = 1DBh, giving DBh
    // and 40h, and its address has moved on by 4096 bytes to 2000h, word address 800h.
    EXPECT_EQ(Bytes(image.begin() + 4104, image.begin() + 4108), (Bytes{0xDB, 0x40, 0x08, 0x00}));
}

struct ByteRegisterCase
{
    const char* name;
    uint32_t deviceId;
    uint32_t address;
    Bytes blocks; // everything after the image header, before the checksum
};

// WithParamInterface is added by itself because the fixture already derives from testing::Test;
// TestWithParam would bring in a second one.
class PellanByteRegisters : public Pellan, public testing::WithParamInterface<ByteRegisterCase>
{
};

// Values 0xA1B2C301.. make the 8-bit entries (the low byte) easy to tell from the 4-byte ones.
TEST_P(PellanByteRegisters, CarryOneByteARegisterOnlyInsideTheRange)
{
    const ByteRegisterCase& c = GetParam();
    ASSERT_EQ(plugin.Init(0x0038, c.deviceId, uint32_t(buffer.size()), buffer.data()), 0);
    ASSERT_EQ(Add(c.deviceId, c.address, {0xA1B2C301, 0xA1B2C302, 0xA1B2C303, 0xA1B2C304}), 0);
    // Read before any Finalize, so no checksum follows the blocks.
    const Bytes image = Image();
    EXPECT_EQ(Bytes(image.begin() + 4, image.end()), c.blocks);
}

// The first two cases use the same address and differ in the device, which shows that the range
// alone does not select the one-byte width. In the edge cases the four registers are cut two and
// two: DFFFF8h + 8 = E00000h and E217F8h + 8 = E21800h.
INSTANTIATE_TEST_SUITE_P(
    Cases, PellanByteRegisters,
    testing::Values(
        ByteRegisterCase{
            "Gen2AtTheStart", 0x0374, 0xE00000, {0x03, 0x38, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04}},
        ByteRegisterCase{"Gen1AtTheStart", 0x035A, 0xE00000, {0x03, 0x38, 0x00, 0x00, 0xA1, 0xB2, 0xC3,
                                                              0x01, 0xA1, 0xB2, 0xC3, 0x02, 0xA1, 0xB2,
                                                              0xC3, 0x03, 0xA1, 0xB2, 0xC3, 0x04}},
        // A run across an edge of the range is cut there, so each part gets its own data width.
        ByteRegisterCase{"AcrossTheLowerEdge",
                         0x0379,
                         0xDFFFF8,
                         {0x01, 0x37, 0xFF, 0xFE, 0xA1, 0xB2, 0xC3, 0x01, 0xA1, 0xB2, 0xC3, 0x02, 0x01, 0x38,
                          0x00, 0x00, 0x03, 0x04}},
        ByteRegisterCase{"AcrossTheUpperEdge",
                         0x0375,
                         0xE217F8,
                         {0x01, 0x38, 0x85, 0xFE, 0x01, 0x02, 0x01, 0x38, 0x86, 0x00, 0xA1, 0xB2, 0xC3, 0x03,
                          0xA1, 0xB2, 0xC3, 0x04}}),
    [](const testing::TestParamInfo<ByteRegisterCase>& info) { return std::string(info.param.name); });

TEST_F(Pellan, StopsAtTheFirstByteThatDoesNotFit)
{
    // Room for the header, one block header and two bytes of data.
    ASSERT_EQ(plugin.Init(0x0038, 0x035A, 10, buffer.data()), 0);
    EXPECT_EQ(Add(0x035A, 0x100, {0x11223344}), EEPROM_PLUGIN_IMAGE_FULL);
    EXPECT_EQ(Image(), (Bytes{0xAA, 0xAA, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x11, 0x22}));
    // The byte just past the capacity must keep its fill.
    EXPECT_EQ(buffer[10], 0xEE);
    // The cut block is not counted, so there is nothing to finish.
    EXPECT_EQ(plugin.Final(), EEPROM_PLUGIN_IMAGE_EMPTY);
}

TEST_F(Pellan, FinalizeNeedsRoomForBothChecksumBytes)
{
    // Header 4, block header 4 and data 4 use up all 12 bytes, leaving none for the checksum.
    ASSERT_EQ(plugin.Init(0x0038, 0x035A, 12, buffer.data()), 0);
    ASSERT_EQ(Add(0x035A, 0x100, {1}), 0);
    EXPECT_EQ(plugin.Final(), EEPROM_PLUGIN_IMAGE_FULL);
    EXPECT_EQ(plugin.Used(), 12u);

    // With 13 bytes the high checksum byte is stored and the low one fails, so the count of bytes
    // used grows although Finalize reports a full image.
    ASSERT_EQ(plugin.Init(0x0038, 0x035A, 13, buffer.data()), 0);
    ASSERT_EQ(Add(0x035A, 0x100, {1}), 0);
    EXPECT_EQ(plugin.Final(), EEPROM_PLUGIN_IMAGE_FULL);
    ASSERT_EQ(plugin.Used(), 13u);
    EXPECT_EQ(buffer[12], uint8_t(PellanChecksum(buffer.data(), 12) >> 8));
}

TEST_F(Pellan, RefusesWhatItsHeaderCannotDescribe)
{
    ASSERT_EQ(plugin.Init(0x0038, 0x035A, uint32_t(buffer.size()), buffer.data()), 0);
    EXPECT_EQ(plugin.Final(), EEPROM_PLUGIN_IMAGE_EMPTY) << "no block: the count would read FFFFh";
    EXPECT_EQ(Add(0x035A, 0xFFFFFC, {1, 2}), EEPROM_PLUGIN_RUN_OUT_OF_RANGE) << "wraps past 2^24";
    // The refused run left nothing behind but the header.
    EXPECT_EQ(plugin.Used(), 4u);
    // The last register ends exactly at 2^24, which is still inside.
    EXPECT_EQ(Add(0x035A, 0xFFFFFC, {1}), 0);
    EXPECT_EQ(plugin.Add(0x0038, 0x035A, 0, nullptr, 0x100, 1, nullptr), EEPROM_PLUGIN_RUN_OUT_OF_RANGE);
}

TEST_F(Pellan, HoldsAtMost65536Blocks)
{
    ASSERT_EQ(plugin.Init(0x0038, 0x035A, uint32_t(buffer.size()), buffer.data()), 0);
    const uint32_t value = 0;
    // Repeats one address on purpose: runs are not merged, so each call makes a block of its own,
    // 65535 in all.
    for (uint32_t block = 1; block < 65536; ++block)
        ASSERT_EQ(plugin.Add(0x0038, 0x035A, 0, nullptr, 0x100, 1, &value), 0);
    // One more fills the count field; a second run of two more blocks is refused whole.
    EXPECT_EQ(Add(0x035A, 0x100, std::vector<uint32_t>(1025, 0)), EEPROM_PLUGIN_RUN_OUT_OF_RANGE);
    EXPECT_EQ(plugin.Add(0x0038, 0x035A, 0, nullptr, 0x100, 1, &value), 0);
    EXPECT_EQ(plugin.Add(0x0038, 0x035A, 0, nullptr, 0x100, 1, &value), EEPROM_PLUGIN_RUN_OUT_OF_RANGE);
    ASSERT_EQ(plugin.Final(), 0);
    // 65536 blocks less one is FFFFh, the largest value the field holds.
    EXPECT_EQ(buffer[2], 0xFF);
    EXPECT_EQ(buffer[3], 0xFF);
}
} // namespace
