// EEPROM transfers against a part that wraps page writes as a real one does, and the image files.
#include "EepromTransfer.h"
#include "EepromAccess.h"
#include "EepromImageFile.h"
#include "ScriptedPrompt.h"
#include "StatusCodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// A page write that runs past its page wraps to the page's start; every write is kept.
class PagedEeprom : public CEepromAccess
{
public:
    explicit PagedEeprom(const CEepromType& type) : m_type(type), bytes(type.size, 0xFF) {}

    int32_t Write(uint32_t offset, const uint8_t* data, uint32_t count) override
    {
        writes.emplace_back(offset, count);
        const uint32_t page = m_type.pageSize ? m_type.pageSize : 1;
        const uint32_t start = offset - offset % page;
        for (uint32_t i = 0; i < count; ++i)
            bytes[start + (offset - start + i) % page] = data[i];
        return 0;
    }
    int32_t Read(uint32_t offset, uint8_t* buffer, uint32_t count) override
    {
        reads.emplace_back(offset, count);
        std::copy_n(bytes.begin() + offset, count, buffer);
        return 0;
    }
    std::string WriteStatus() const override { return ""; }
    std::string ReadStatus() const override { return ""; }
    std::string WriteFailure(int32_t) const override { return ""; }

    CEepromType m_type;
    std::vector<uint8_t> bytes;
    std::vector<std::pair<uint32_t, uint32_t>> writes;
    std::vector<std::pair<uint32_t, uint32_t>> reads;
};

const CEepromType kAt24c64{"Atmel", "AT24C64", 8192, 32, 2};
const CEepromType kGeneric256{"", "Generic 256 Bit", 256, 0, 1};

std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + 3);
    return bytes;
}
} // namespace

TEST(EepromTransfer, WritesNeverCrossAPage)
{
    using Pieces = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(CEepromTransfer::WritePieces(kAt24c64, 0, 70), (Pieces{{0, 32}, {32, 32}, {64, 6}}));
    EXPECT_EQ(CEepromTransfer::WritePieces(kAt24c64, 30, 5), (Pieces{{30, 2}, {32, 3}}));
    EXPECT_EQ(CEepromTransfer::WritePieces(kGeneric256, 10, 3), (Pieces{{10, 1}, {11, 1}, {12, 1}}));
    EXPECT_EQ(CEepromTransfer::ReadPieceSize(kAt24c64), 64u);
    EXPECT_EQ(CEepromTransfer::ReadPieceSize(CEepromType{"", "", 32768, 128, 2}), 128u);

    for (const CEepromType& type : {kAt24c64, kGeneric256})
    {
        PagedEeprom part(type);
        const std::vector<uint8_t> image = Pattern(type.size);
        ASSERT_EQ(CEepromTransfer::Write(part, type, image.data(), type.size), 0);
        EXPECT_EQ(part.bytes, image) << type.partName;
        std::vector<uint8_t> back(type.size);
        uint32_t pieces = 0;
        ASSERT_EQ(CEepromTransfer::Read(part, type, back.data(), type.size,
                                        [&](uint32_t, uint32_t n) { return pieces = n, true; }),
                  0);
        EXPECT_EQ(back, image);
        EXPECT_EQ(pieces, type.size / 64);
    }
}

TEST(EepromTransfer, NothingPastThePartsEnd)
{
    PagedEeprom part(kAt24c64);
    const std::vector<uint8_t> image = Pattern(8193);
    EXPECT_EQ(CEepromTransfer::Write(part, kAt24c64, image.data(), 8193), TW_ERR_INVALID_PARAMETER);
    std::vector<uint8_t> back(8193);
    EXPECT_EQ(CEepromTransfer::Read(part, kAt24c64, back.data(), 8193), TW_ERR_INVALID_PARAMETER);
    EXPECT_TRUE(part.writes.empty());
    EXPECT_TRUE(part.reads.empty());
    EXPECT_EQ(CEepromTransfer::Write(part, kAt24c64, image.data(), 100,
                                     [](uint32_t piece, uint32_t) { return piece < 2; }),
              TW_ERR_USER_ABORT);
    EXPECT_EQ(part.writes.size(), 2u);
}

class EepromImageFileTest : public ::testing::Test
{
protected:
    EepromImageFileTest()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-image-XXXXXX").string();
        m_dir = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~EepromImageFileTest() override { std::filesystem::remove_all(m_dir); }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    CScriptedPrompt prompt;
    std::string m_dir;
};

TEST_F(EepromImageFileTest, LoadsWithinTheLimits)
{
    const struct
    {
        const char* name;
        std::string bytes;
        uint32_t eepromSize;
        const char* message;
    } kCases[] = {
        {"big.bin", std::string(70000, 'x'), 65536, "The selected image is too large."},
        {"big.bin", std::string(70000, 'x'), 256, "The selected image is too large."},
        {"over.bin", std::string(300, 'x'), 256,
         "The selected image is will not fit in the specified EEPROM."},
        // One record at 0100h reaches byte 102h: past a 256-byte part.
        {"over.sre", "S1050100AABB94\n", 256, "The selected image is will not fit in the specified EEPROM."},
        {"image.txt", "", 256, "Unknown file type.  Must be .bin or .sre"},
    };
    for (const auto& c : kCases)
    {
        std::vector<uint8_t> image;
        std::string message;
        EXPECT_FALSE(CEepromImageFile::Load(Write(c.name, c.bytes), c.eepromSize, image, message)) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
    std::vector<uint8_t> image;
    std::string message;
    EXPECT_FALSE(CEepromImageFile::Load(m_dir + "/missing.bin", 256, image, message));
    EXPECT_EQ(message.substr(0, 15), "Unable to open ");
}

// A record far out is refused by the reader's bound before anything the size of the address is made.
TEST_F(EepromImageFileTest, ARecordAtTheTopOfTheAddressSpaceAsksForNothingLarge)
{
    std::vector<uint8_t> image;
    std::string message;
    EXPECT_FALSE(CEepromImageFile::Load(Write("far.sre", "S309FFFFFFF0112233445F\n"), 8192, image, message));
    EXPECT_NE(prompt.LastText(), "");
}

TEST_F(EepromImageFileTest, SavedImagesLoadAgain)
{
    const std::vector<uint8_t> bytes = {0x00, 0x01, 0xFF, 0xFF, 0x12, 0x34};
    std::string message;
    ASSERT_TRUE(CEepromImageFile::Save(m_dir + "/a.SRE", bytes, message)) << message;
    std::ifstream text(m_dir + "/a.SRE");
    std::string first;
    std::getline(text, first);
    // S1, count 9, address 0000, six data bytes, checksum ~(09+00+00+00+01+FF+FF+12+34) = B1.
    EXPECT_EQ(first, "S10900000001FFFF1234B1");
    ASSERT_TRUE(CEepromImageFile::Save(m_dir + "/a.bin", bytes, message));
    for (const char* name : {"a.SRE", "a.bin"})
    {
        std::vector<uint8_t> image;
        ASSERT_TRUE(CEepromImageFile::Load(m_dir + "/" + name, 16, image, message)) << message;
        std::vector<uint8_t> expected = bytes;
        expected.resize(16, 0xFF);
        EXPECT_EQ(image, expected) << name;
    }
}
