#include "FlashPlan.h"
#include "ProbeImage.h"
#include "ProbeModel.h"
#include "TiHexImage.h"

#include <gtest/gtest.h>

namespace
{
std::string TiHex(uint32_t address, size_t bytes, const char* lineEnd = "\n")
{
    char head[32];
    std::snprintf(head, sizeof head, "$A%X,", address);
    std::string text = std::string("\x02") + lineEnd + head + lineEnd;
    for (size_t i = 0; i < bytes; ++i)
        text += (i % 16 == 0 && i != 0 ? std::string(lineEnd) : std::string(i == 0 ? "" : " ")) + "A5";
    return text + lineEnd + "\x03" + lineEnd;
}

TEST(ProbeModel, ComesFromTheAssemblyIdentity)
{
    EXPECT_EQ(ProbeModelFromAssembly(0x0001006A), ProbeModel::Probe1);
    EXPECT_EQ(ProbeModelFromAssembly(0x0200006A), ProbeModel::Probe20);
    EXPECT_EQ(ProbeModelFromAssembly(0x0201006A), ProbeModel::Probe21);
    EXPECT_EQ(ProbeModelFromAssembly(0x0201006B), ProbeModel::None);
    EXPECT_EQ(ProbeModelFromAssembly(0x0202006A), ProbeModel::None);
    EXPECT_EQ(ProbeToolTitle(ProbeModel::Probe21), "Tarnwick Probe 2.1 Configuration Tool");
}

TEST(TiHexImage, ReadsPairsWithEitherLineEndAndRefusesWhatIsNotAPair)
{
    TiHexImage image;
    for (const char* end : {"\n", "\r\n"})
    {
        ASSERT_TRUE(ParseTiHexImage(TiHex(0xB0000000, 40, end), image)) << end;
        EXPECT_EQ(image.loadAddress, 0xB0000000u);
        EXPECT_EQ(image.bytes, std::vector<uint8_t>(40, 0xA5));
    }
    for (const char* bad : {"", "only one line\n", "x\n$AB0000000,\nAABBCC\n", "x\n$AB0000000,\nA5 G1\n",
                            "x\n$AB0000000,\nA5\n$AB0001000,\nA5\n", "x\nB0000000\nA5\n"})
        EXPECT_FALSE(ParseTiHexImage(bad, image)) << bad;
}

TEST(ProbeImage, IsCheckedWholeForItsModel)
{
    std::string coff(40, '\0');
    coff[0] = '\xC2';
    const struct
    {
        ProbeModel model;
        ImageKind kind;
        std::string file;
        bool ok;
        const char* failText;
    } cases[] = {
        {ProbeModel::Probe1, ImageKind::Bootloader, TiHex(0xB0000000, 4096), true, ""},
        {ProbeModel::Probe1, ImageKind::Bootloader, TiHex(0xB0000000, 4097), false,
         "Bootloader image is too big to fit into flash memory."},
        {ProbeModel::Probe1, ImageKind::Bootloader, TiHex(0xB0001000, 16), false,
         "This does not appear to be a bootloader image."},
        {ProbeModel::Probe1, ImageKind::Server, TiHex(0xB0000000, 16), false,
         "This does not appear to be a Tarnwick Probe Server image."},
        {ProbeModel::Probe1, ImageKind::Server, TiHex(0xB0001000, 0x3E001), false,
         "Server image is too big to fit into flash memory."},
        {ProbeModel::Probe1, ImageKind::Server, "not hex", false, "Unable to load file."},
        {ProbeModel::Probe20, ImageKind::Server, coff, true, ""},
        {ProbeModel::Probe20, ImageKind::Server,
         "\x7F"
         "ELF and the rest",
         true, ""},
        {ProbeModel::Probe20, ImageKind::Server, std::string(40, 'x'), false,
         "This does not appear to be a Tarnwick Probe Server image."},
        {ProbeModel::Probe21, ImageKind::Bootloader, std::string(0x40000, 'b'), true, ""},
        {ProbeModel::Probe21, ImageKind::Bootloader, std::string(0x40001, 'b'), false,
         "Bootloader image is too big to fit into flash memory."},
        {ProbeModel::Probe21, ImageKind::Server2, "", false, "The image file holds no bytes."},
        {ProbeModel::Probe20, ImageKind::Bootloader, "abc", false, "The Probe 2.0 has no Bootloader image."},
        {ProbeModel::Probe1, ImageKind::Server2, "abc", false, "The Probe 1 has no Server 2 image."},
    };
    for (const auto& c : cases)
    {
        ProbeImage image;
        const ImageCheck check = CheckProbeImage(c.model, c.kind, c.file, image);
        EXPECT_EQ(check.ok, c.ok) << c.failText;
        EXPECT_EQ(check.failText, c.failText);
        EXPECT_EQ(check.logText.rfind(c.ok ? "" : "    Failed:", 0), 0u) << check.logText;
    }
}

TEST(FlashPlan, LaysOutThePiecesEachModelTakes)
{
    ProbeImage bootloader{std::vector<uint8_t>(10000), 0};
    EXPECT_EQ(PlanFlash(ProbeModel::Probe21, ImageKind::Bootloader, bootloader),
              (std::vector<FlashPiece>{{0xFFFF0051, 0x0000, 0, 4096},
                                       {0xFFFF0051, 0x1000, 4096, 4096},
                                       {0xFFFF0051, 0x2000, 8192, 1808}}));
    ProbeImage server2{std::vector<uint8_t>(40000), 0};
    EXPECT_EQ(PlanFlash(ProbeModel::Probe21, ImageKind::Server2, server2),
              (std::vector<FlashPiece>{
                  {0, 0x20000003, 0, 16384}, {1, 0x20000003, 16384, 16384}, {2, 0x20000003, 32768, 7232}}));
    EXPECT_EQ(PlanFlash(ProbeModel::Probe20, ImageKind::Server, ProbeImage{std::vector<uint8_t>(16384), 0}),
              (std::vector<FlashPiece>{{0, 1, 0, 16384}}));
    ProbeImage p1Server{std::vector<uint8_t>(5000), 0xB0001000};
    EXPECT_EQ(PlanFlash(ProbeModel::Probe1, ImageKind::Server, p1Server),
              (std::vector<FlashPiece>{{0, 0xB0001000, 0, 4096}, {0, 0xB0002000, 4096, 904}}));
    EXPECT_EQ(PlanFlash(ProbeModel::Probe1, ImageKind::Bootloader,
                        ProbeImage{std::vector<uint8_t>(300), 0xB0000000}),
              (std::vector<FlashPiece>{{0xFFFFFFFF, 0xB0000000, 0, 300}}));
}
} // namespace
