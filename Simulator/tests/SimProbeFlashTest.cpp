#include "SimProbeFlash.h"

#include "StatusCodes.h"

#include <gtest/gtest.h>

namespace
{
using Region = CSimProbeFlash::Region;

std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

TEST(SimProbeFlash, EachModelReachesItsRegionsAtTheToolsAddresses)
{
    const struct
    {
        uint16_t model;
        uint32_t high, low;
        Region region;
        size_t offset;
    } cases[] = {
        {0x0001, 0xFFFFFFFF, 0xB0000000, Region::Bootloader, 0},
        {0x0001, 0, 0xB0003000, Region::Server, 0x2000},
        {0x0201, 0xFFFF0051, 0x2000, Region::Bootloader, 0x2000},
        {0x0200, 2, 3, Region::Server, 2 * 16384},
        {0x0201, 1, 0x20000003, Region::Server2, 16384},
    };
    for (const auto& c : cases)
    {
        CSimProbeFlash flash(c.model);
        const std::vector<uint8_t> piece = Pattern(1000, uint8_t(c.low));
        ASSERT_EQ(flash.Write(c.high, c.low, piece.data(), uint32_t(piece.size())), 0);
        const std::vector<uint8_t> region = flash.RegionBytes(c.region);
        ASSERT_GE(region.size(), c.offset + piece.size());
        EXPECT_TRUE(std::equal(piece.begin(), piece.end(), region.begin() + long(c.offset)))
            << c.model << " " << c.low;
        std::vector<uint8_t> back;
        ASSERT_EQ(flash.Read(c.high, c.low, uint32_t(piece.size()), back), 0);
        EXPECT_EQ(back, piece);
    }
}

TEST(SimProbeFlash, TheSettingsBlockStartsValidAndWritesPastARegionAreRefused)
{
    CSimProbeFlash probe1(0x0001);
    std::vector<uint8_t> block;
    ASSERT_EQ(probe1.Read(0, 0xB003F000, 212, block), 0);
    uint16_t sum = 0;
    for (size_t i = 2; i < 212; ++i)
        sum = uint16_t(sum + block[i]);
    EXPECT_EQ(block[0] | block[1] << 8, sum);
    EXPECT_EQ(block[2], 2);
    const std::vector<uint8_t> big(4097, 0);
    EXPECT_EQ(probe1.Write(0xFFFFFFFF, 0xB0000000, big.data(), 4097), TW_ERR_INVALID_PARAMETER);
    EXPECT_EQ(probe1.RegionBytes(Region::Bootloader), std::vector<uint8_t>(4096, 0xFF));
    // Probe 2.0 has no second server: that address is plain sparse flash.
    CSimProbeFlash probe20(0x0200);
    ASSERT_EQ(probe20.Write(0, 0x20000001, big.data(), 16), 0);
    EXPECT_EQ(probe20.RegionBytes(Region::Server2), std::vector<uint8_t>(0x800000, 0xFF));
}
} // namespace
