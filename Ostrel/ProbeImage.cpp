#include "ProbeImage.h"

#include "SafeFile.h"
#include "TiHexImage.h"

namespace
{
constexpr uint32_t kP1BootloaderAddress = 0xB0000000, kP1ServerAddress = 0xB0001000;
// The Probe 2.x regions: the boot loader's 256 KiB and each server's 8 MiB.
constexpr uint32_t kP2BootloaderSize = 0x40000, kP2ServerSize = 0x800000;
constexpr size_t kMaxFileBytes = 64u << 20;

const char* const kTiHexFilter = "TI Hex Image File (*.hex)|*.hex|All Files|*.*||";

ImageCheck Failed(const std::string& show, const std::string& log)
{
    return {false, show, "    Failed: " + log};
}

bool HasCoffOrElfHeader(const std::string& bytes)
{
    if (bytes.size() >= 4 && bytes.compare(0, 4,
                                           "\x7F"
                                           "ELF") == 0)
        return true;
    if (bytes.size() < 22) // a TI COFF file header
        return false;
    const auto b0 = uint8_t(bytes[0]), b1 = uint8_t(bytes[1]);
    const uint16_t little = uint16_t(b0 | b1 << 8), big = uint16_t(b1 | b0 << 8);
    return little == 0x00C1 || little == 0x00C2 || big == 0x00C1 || big == 0x00C2;
}

std::string TooBigText(ImageKind kind)
{
    return kind == ImageKind::Bootloader ? "Bootloader image is too big to fit into flash memory."
                                         : "Server image is too big to fit into flash memory.";
}
} // namespace

ImageRule ImageRuleFor(ProbeModel model, ImageKind kind)
{
    ImageRule rule;
    rule.name = kind == ImageKind::Bootloader ? "Bootloader"
                : kind == ImageKind::Server   ? "Server"
                                              : "Server 2";
    if (model == ProbeModel::Probe1 && kind != ImageKind::Server2)
    {
        rule.available = rule.tiHex = true;
        rule.loadAddress = kind == ImageKind::Bootloader ? kP1BootloaderAddress : kP1ServerAddress;
        rule.maxSize = kind == ImageKind::Bootloader ? 4096 : 0x3E000;
        rule.filter = kTiHexFilter;
        rule.extension = "hex";
    }
    else if (model == ProbeModel::Probe21 && kind == ImageKind::Bootloader)
    {
        rule.available = true;
        rule.maxSize = kP2BootloaderSize;
        rule.filter = "Binary File (*.bin)|*.bin|All Files|*.*||";
        rule.extension = "bin";
    }
    else if ((model == ProbeModel::Probe20 || model == ProbeModel::Probe21) && kind == ImageKind::Server)
    {
        rule.available = rule.coffOrElf = true;
        rule.maxSize = kP2ServerSize;
        rule.filter = "TI Image File (*.out)|*.out|All Files|*.*||";
        rule.extension = "out";
    }
    else if (model == ProbeModel::Probe21 && kind == ImageKind::Server2)
    {
        rule.available = true;
        rule.maxSize = kP2ServerSize;
        rule.filter = "Binary Image File (*.bin)|*.bin|All Files|*.*||";
        rule.extension = "bin";
    }
    return rule;
}

ImageCheck CheckProbeImage(ProbeModel model, ImageKind kind, const std::string& fileBytes, ProbeImage& image)
{
    const ImageRule rule = ImageRuleFor(model, kind);
    if (!rule.available)
        return Failed("The " + ProbeModelName(model) + " has no " + rule.name + " image.", "No such image.");
    ProbeImage parsed;
    if (rule.tiHex)
    {
        TiHexImage hex;
        if (!ParseTiHexImage(fileBytes, hex))
            return Failed("Unable to load file.", " Unable to load file.");
        if (hex.loadAddress != rule.loadAddress)
            return kind == ImageKind::Bootloader
                       ? Failed("This does not appear to be a bootloader image.", "Not a bootloader image.")
                       : Failed("This does not appear to be a Tarnwick Probe Server image.",
                                "Not a server image.");
        parsed.bytes = std::move(hex.bytes);
        parsed.loadAddress = hex.loadAddress;
    }
    else
    {
        if (rule.coffOrElf && !HasCoffOrElfHeader(fileBytes))
            return Failed("This does not appear to be a Tarnwick Probe Server image.", "Not a server image.");
        parsed.bytes.assign(fileBytes.begin(), fileBytes.end());
    }
    if (parsed.bytes.empty())
        return Failed("The image file holds no bytes.", "Empty image.");
    if (parsed.bytes.size() > rule.maxSize)
        return Failed(TooBigText(kind), TooBigText(kind));
    image = std::move(parsed);
    return {true, {}, {}};
}

ImageCheck LoadProbeImage(ProbeModel model, ImageKind kind, const std::string& path, ProbeImage& image)
{
    std::string bytes;
    if (ReadFileLimited(path, kMaxFileBytes, bytes) != FileReadResult::Ok)
        return Failed("Unable to load file.", " Unable to load file.");
    return CheckProbeImage(model, kind, bytes, image);
}
