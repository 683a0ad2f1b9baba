#include "ReleaseInfo.h"

#include "ReleaseInfoFixture.h"
#include "TemporarySettings.h"

#include <gtest/gtest.h>

namespace
{
class ReleaseInfoRead : public testing::Test
{
protected:
    void SetUp() override { SetTestReleaseInfoKey(); }
    CTemporarySettings m_settings;
};

TEST(ReleaseInfoCrc, StartsAtDeadbeefAndInvertsAtTheEnd)
{
    const std::vector<uint8_t> zeros(864, 0);
    EXPECT_EQ(ReleaseInfoCrc(zeros.data(), zeros.size()), 0x278F54E3u);
    const std::string digits = "123456789";
    EXPECT_EQ(ReleaseInfoCrc(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xFAB99729u);
    // The update file's checksum is the standard CRC-32.
    EXPECT_EQ(FileCrc32(0, reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
}

TEST_F(ReleaseInfoRead, ChecksSizeVersionAndChecksumInOrder)
{
    const std::vector<uint8_t> good = HandMadeReleaseInfo{}.File();
    auto withVersion = [&](uint32_t version, size_t size)
    {
        std::vector<uint8_t> file = good;
        file.resize(size, 0);
        if (size >= 8)
            file[4] = uint8_t(version);
        return file;
    };
    std::vector<uint8_t> flipped = good;
    flipped[8 + 300] ^= 0x10;
    const struct
    {
        std::vector<uint8_t> file;
        ReleaseInfoStatus status;
    } cases[] = {
        {{}, ReleaseInfoStatus::Empty},
        {std::vector<uint8_t>(6, 1), ReleaseInfoStatus::TooShort},
        {withVersion(1, 871), ReleaseInfoStatus::BadSize},
        {withVersion(1, 873), ReleaseInfoStatus::BadSize},
        {withVersion(2, 900), ReleaseInfoStatus::BadVersion},
        {withVersion(2, 872), ReleaseInfoStatus::BadVersion},
        {flipped, ReleaseInfoStatus::Corrupt},
        {good, ReleaseInfoStatus::Ok},
    };
    for (const auto& c : cases)
    {
        ReleaseInfo info;
        EXPECT_EQ(DecodeReleaseInfo(c.file, info), c.status) << c.file.size() << " bytes";
    }
}

TEST_F(ReleaseInfoRead, TakesFieldsFromTheirOffsets)
{
    HandMadeReleaseInfo made;
    made.version = 0x04010005;
    made.updateAddress = "https://updates.example/tarnwick.deb";
    made.updateSize = 12345678;
    made.updateCrc = 0xA1B2C3D4;
    ReleaseInfo info;
    ASSERT_EQ(DecodeReleaseInfo(made.File(), info), ReleaseInfoStatus::Ok);
    EXPECT_EQ(FormatReleaseVersion(info.version), "4.1.5");
    EXPECT_EQ(FormatReleaseVersion(info.version, true), "4.1.005");
    EXPECT_EQ(info.updateAddress, made.updateAddress);
    EXPECT_EQ(info.updateName, "tarnwick_4.1.4_amd64.deb");
    EXPECT_EQ(info.updateSize, 12345678u);
    EXPECT_EQ(info.updateCrc, 0xA1B2C3D4u);
    EXPECT_EQ(info.notesName, "ReleaseNotes.txt");
}

TEST_F(ReleaseInfoRead, AnUnterminatedTextEndsAtItsField)
{
    HandMadeReleaseInfo made;
    made.updateName = std::string(32, 'N'); // runs into the size field without a zero
    made.updateSize = 0x41414141;
    made.notesName = std::string(32, 'R');
    ReleaseInfo info;
    ASSERT_EQ(DecodeReleaseInfo(made.File(), info), ReleaseInfoStatus::Ok);
    EXPECT_EQ(info.updateName, std::string(32, 'N'));
    EXPECT_EQ(info.notesName, std::string(32, 'R'));
}

TEST_F(ReleaseInfoRead, WithoutAKeyNothingIsDeciphered)
{
    const std::vector<uint8_t> file = HandMadeReleaseInfo{}.File();
    WriteRegString("Updates", "ReleaseInfoKey", "", HIVE_MACHINE);
    ReleaseInfo info;
    EXPECT_EQ(DecodeReleaseInfo(file, info), ReleaseInfoStatus::DecipherFailed);
}

TEST_F(ReleaseInfoRead, ThePublishersFileReadsBack)
{
    ReleaseInfo info;
    info.version = 0x04020001;
    info.updateAddress = "https://updates.example/x.deb";
    info.updateName = "x.deb";
    info.notesName = std::string(31, 'n');
    ReleaseInfo back;
    ASSERT_EQ(DecodeReleaseInfo(EncodeReleaseInfo(info), back), ReleaseInfoStatus::Ok);
    EXPECT_EQ(back.notesName, info.notesName);
    info.notesName = std::string(32, 'n'); // no room for its zero
    EXPECT_TRUE(EncodeReleaseInfo(info).empty());
}
} // namespace
