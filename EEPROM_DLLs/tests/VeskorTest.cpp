/*
 * Checks the Veskor module through its exported functions: the record layout, a full buffer, and
 * the limits of the count and the address space. The last test loads both modules at once to show
 * that each keeps its own image and device list. The fixture's tests that build an image call Init
 * first, because the image lives inside the module and not in the fixture.
 */
#include "LoadedPlugin.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

class Veskor : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(plugin.Complete()) << dlerror(); }

    int32_t Add(uint32_t address, const std::vector<uint32_t>& values)
    {
        // The device is fixed at 0578h because this module ignores it.
        return plugin.Add(0x000D, 0x0578, 0, nullptr, address, uint32_t(values.size()), values.data());
    }
    Bytes Image() const { return plugin.Image(buffer.data()); }

    LoadedPlugin plugin{VESKOR_MODULE_PATH};
    Bytes buffer = Bytes(1 << 20, 0xEE);
};

TEST_F(Veskor, ListsTheTsi57xFamilyVendorFirst)
{
    EXPECT_EQ(plugin.Devices(), (std::vector<uint32_t>{0x000D0572, 0x000D0574, 0x000D0576, 0x000D0577,
                                                       0x000D0578, 0x000D0620, 0x000D0720, 0x003880AB}));
}

TEST_F(Veskor, WritesOneAddressAndValueRecordARegister)
{
    // One byte short of the 8-byte header.
    EXPECT_EQ(plugin.Init(0x000D, 0x0578, 7, buffer.data()), EEPROM_PLUGIN_IMAGE_TOO_SMALL);
    ASSERT_EQ(plugin.Init(0x000D, 0x0578, uint32_t(buffer.size()), buffer.data()), 0);
    ASSERT_EQ(Add(0x100, {0x01020304, 0xA0B0C0D0, 0xFFFFFFFF}), 0);
    ASSERT_EQ(plugin.Final(), 0);
    // Three records of 8 bytes follow the header, their addresses stepping by 4: 100h, 104h, 108h.
    EXPECT_EQ(Image(), (Bytes{0x00, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01,
                              0x00, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x01, 0x04, 0xA0, 0xB0,
                              0xC0, 0xD0, 0x00, 0x00, 0x01, 0x08, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(Veskor, StopsAtTheFirstByteThatDoesNotFit)
{
    // 20 bytes hold the header, one whole record and the address of the second.
    ASSERT_EQ(plugin.Init(0x000D, 0x0578, 20, buffer.data()), 0);
    EXPECT_EQ(Add(0x200, {1, 2}), EEPROM_PLUGIN_IMAGE_FULL);
    EXPECT_EQ(plugin.Used(), 20u);
    // Finalize succeeds on the cut image, since the count is written into the header and needs no
    // more room.
    ASSERT_EQ(plugin.Final(), 0);
    EXPECT_EQ(buffer[1], 0x01) << "only the whole record counts";
}

TEST_F(Veskor, RefusesRunsPastItsCountOrTheAddressSpace)
{
    ASSERT_EQ(plugin.Init(0x000D, 0x0578, uint32_t(buffer.size()), buffer.data()), 0);
    // FFFFFFFCh + 8 passes 2^32, so not even the first register is added.
    EXPECT_EQ(Add(0xFFFFFFFC, {1, 2}), EEPROM_PLUGIN_RUN_OUT_OF_RANGE);
    // Fills the count exactly; 8 + 65535 * 8 = 524288 bytes fit in the buffer.
    ASSERT_EQ(Add(0x0, std::vector<uint32_t>(0xFFFF, 7)), 0);
    EXPECT_EQ(Add(0x0, {1}), EEPROM_PLUGIN_RUN_OUT_OF_RANGE) << "the 16-bit count would wrap to 0";
    ASSERT_EQ(plugin.Final(), 0);
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_EQ(buffer[1], 0xFF);
}

// Both modules export the same names; each resolves its own, as the host needs when it loads them all.
TEST(EepromPlugins, KeepTheirImagesApart)
{
    LoadedPlugin pellan{PELLAN_MODULE_PATH};
    LoadedPlugin veskor{VESKOR_MODULE_PATH};
    ASSERT_TRUE(pellan.Complete() && veskor.Complete());
    Bytes a(64), b(64);
    ASSERT_EQ(pellan.Init(0x0038, 0x035A, 64, a.data()), 0);
    ASSERT_EQ(veskor.Init(0x000D, 0x0578, 64, b.data()), 0);
    // The two header sizes differ, so a call that reached the wrong module would show here.
    EXPECT_EQ(pellan.Used(), 4u);
    EXPECT_EQ(veskor.Used(), 8u);
    EXPECT_EQ(pellan.Devices().size(), 13u);
    EXPECT_EQ(veskor.Devices().size(), 8u);
}
} // namespace
