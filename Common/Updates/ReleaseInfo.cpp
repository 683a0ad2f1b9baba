#include "ReleaseInfo.h"

#include "BufferCipher.h"
#include "StringPrintf.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t kPayloadAt = 8;

// Field offsets within the payload.
constexpr size_t kCarried0 = 0, kVersion = 4, kText = 8, kTextSize = 256, kUpdateAddress = 264,
                 kAddressSize = 256, kUpdateName = 520, kNameSize = 32, kUpdateSize = 552, kUpdateCrc = 556,
                 kNotesAddress = 560, kNotesName = 816, kCarried848 = 848, kCarried852 = 852;

uint32_t GetLe32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutLe32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(value >> (8 * i));
}

std::string GetText(const uint8_t* field, size_t size)
{
    const auto* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, size));
}

bool PutText(uint8_t* field, size_t size, const std::string& text)
{
    if (text.size() >= size || text.find('\0') != std::string::npos)
        return false;
    std::memcpy(field, text.data(), text.size());
    return true;
}
} // namespace

uint32_t ReleaseInfoCrc(const uint8_t* bytes, size_t length)
{
    // zlib inverts its start value, so ~DEADBEEFh starts the register at DEADBEEFh.
    return uint32_t(crc32_z(~0xDEADBEEFu & 0xFFFFFFFFu, bytes, length));
}

uint32_t FileCrc32(uint32_t crc, const uint8_t* bytes, size_t length)
{
    return uint32_t(crc32_z(crc, bytes, length));
}

ReleaseInfoStatus DecodeReleaseInfo(const std::vector<uint8_t>& file, ReleaseInfo& info)
{
    if (file.empty())
        return ReleaseInfoStatus::Empty;
    if (file.size() < kPayloadAt)
        return ReleaseInfoStatus::TooShort;
    if (GetLe32(file.data() + 4) != ReleaseInfo::kFormatVersion)
        return ReleaseInfoStatus::BadVersion;
    if (file.size() != ReleaseInfo::kFileSize)
        return ReleaseInfoStatus::BadSize;
    std::vector<uint8_t> payload(file.begin() + kPayloadAt, file.end());
    if (!DecipherBuffer(payload.data(), payload.size()))
        return ReleaseInfoStatus::DecipherFailed;
    if (ReleaseInfoCrc(payload.data(), payload.size()) != GetLe32(file.data()))
        return ReleaseInfoStatus::Corrupt;
    const uint8_t* p = payload.data();
    info.carried0 = GetLe32(p + kCarried0);
    info.version = GetLe32(p + kVersion);
    info.text = GetText(p + kText, kTextSize);
    info.updateAddress = GetText(p + kUpdateAddress, kAddressSize);
    info.updateName = GetText(p + kUpdateName, kNameSize);
    info.updateSize = GetLe32(p + kUpdateSize);
    info.updateCrc = GetLe32(p + kUpdateCrc);
    info.notesAddress = GetText(p + kNotesAddress, kAddressSize);
    info.notesName = GetText(p + kNotesName, kNameSize);
    info.carried848 = GetLe32(p + kCarried848);
    info.carried852 = GetLe32(p + kCarried852);
    return ReleaseInfoStatus::Ok;
}

std::vector<uint8_t> EncodeReleaseInfo(const ReleaseInfo& info)
{
    std::vector<uint8_t> file(ReleaseInfo::kFileSize, 0);
    uint8_t* p = file.data() + kPayloadAt;
    PutLe32(p + kCarried0, info.carried0);
    PutLe32(p + kVersion, info.version);
    PutLe32(p + kUpdateSize, info.updateSize);
    PutLe32(p + kUpdateCrc, info.updateCrc);
    PutLe32(p + kCarried848, info.carried848);
    PutLe32(p + kCarried852, info.carried852);
    const bool textsFit = PutText(p + kText, kTextSize, info.text) &&
                          PutText(p + kUpdateAddress, kAddressSize, info.updateAddress) &&
                          PutText(p + kUpdateName, kNameSize, info.updateName) &&
                          PutText(p + kNotesAddress, kAddressSize, info.notesAddress) &&
                          PutText(p + kNotesName, kNameSize, info.notesName);
    if (!textsFit)
        return {};
    PutLe32(file.data(), ReleaseInfoCrc(p, ReleaseInfo::kPayloadSize));
    PutLe32(file.data() + 4, ReleaseInfo::kFormatVersion);
    if (!EncipherBuffer(p, ReleaseInfo::kPayloadSize))
        return {};
    return file;
}

std::string FormatReleaseVersion(uint32_t version, bool threeDigitPatch)
{
    return StringPrintf(threeDigitPatch ? "%u.%u.%03u" : "%u.%u.%u", version >> 24, (version >> 16) & 0xFF,
                        version & 0xFFFF);
}
