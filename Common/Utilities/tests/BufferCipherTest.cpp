#include "BufferCipher.h"

#include "SettingsStore.h"
#include "TemporarySettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
class BufferCipher : public testing::Test
{
protected:
    CTemporarySettings m_settings;
};

// FIPS-197 appendix C.3: AES-256 with key 00 01 .. 1F.
constexpr uint8_t kPlain[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
constexpr uint8_t kCipher[16] = {0x8E, 0xA2, 0xB7, 0xCA, 0x51, 0x67, 0x45, 0xBF,
                                 0xEA, 0xFC, 0x49, 0x90, 0x4B, 0x49, 0x60, 0x89};

TEST_F(BufferCipher, EnciphersEveryBlockUnderTheKeyFromTheSettings)
{
    ASSERT_TRUE(WriteRegString("Updates", "ReleaseInfoKey",
                               "000102030405060708090a0b0c0d0e0f101112131415161718191A1B1C1D1E1F",
                               HIVE_MACHINE));
    std::vector<uint8_t> buffer(kPlain, kPlain + 16);
    buffer.insert(buffer.end(), kPlain, kPlain + 16);
    ASSERT_TRUE(EncipherBuffer(buffer.data(), buffer.size()));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 16),
              std::vector<uint8_t>(kCipher, kCipher + 16));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 16, buffer.end()),
              std::vector<uint8_t>(kCipher, kCipher + 16));
    ASSERT_TRUE(DecipherBuffer(buffer.data(), buffer.size()));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 16),
              std::vector<uint8_t>(kPlain, kPlain + 16));
}

TEST_F(BufferCipher, LeavesTheBufferAloneWhenItCannotWork)
{
    ASSERT_TRUE(WriteRegString("Updates", "ReleaseInfoKey", std::string(64, '0'), HIVE_MACHINE));
    std::vector<uint8_t> buffer(20, 0x5A);
    EXPECT_FALSE(EncipherBuffer(buffer.data(), buffer.size())) << "not a multiple of 16";
    EXPECT_EQ(buffer, std::vector<uint8_t>(20, 0x5A));

    for (const char* key : {"", "0011", "zz0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"})
    {
        ASSERT_TRUE(WriteRegString("Updates", "ReleaseInfoKey", key, HIVE_MACHINE));
        EXPECT_FALSE(EncipherBuffer(buffer.data(), 16)) << key;
        EXPECT_FALSE(DecipherBuffer(buffer.data(), 16)) << key;
        EXPECT_EQ(buffer, std::vector<uint8_t>(20, 0x5A));
    }
}
} // namespace
