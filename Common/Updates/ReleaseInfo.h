#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The release information file that the update server holds for the newest release: a CRC-32 of the
// deciphered payload and a format version (both little-endian), then 864 payload bytes enciphered with
// AES-256 in ECB mode under the release-information key (see BufferCipher.h).
struct ReleaseInfo
{
    static constexpr size_t kFileSize = 872;
    static constexpr size_t kPayloadSize = 864;
    static constexpr uint32_t kFormatVersion = 1;

    uint32_t carried0 = 0;
    uint32_t version = 0; // major << 24 | minor << 16 | patch
    std::string text;
    std::string updateAddress;
    std::string updateName;
    uint32_t updateSize = 0;
    uint32_t updateCrc = 0; // CRC-32 of the whole update file (FileCrc32)
    std::string notesAddress;
    std::string notesName;
    uint32_t carried848 = 0;
    uint32_t carried852 = 0;
};

// What reading a release information file found, in the order the update manager checks it.
enum class ReleaseInfoStatus
{
    Ok,
    Empty,          // no bytes
    TooShort,       // fewer than 8 bytes
    BadVersion,     // the format version word is not 1
    BadSize,        // not exactly 872 bytes
    DecipherFailed, // no valid release-information key
    Corrupt,        // the payload's CRC-32 differs
};

// Reads file into info. Every text is taken only from within its field, up to its first zero byte or
// the field's end. info is changed only when the result is Ok.
ReleaseInfoStatus DecodeReleaseInfo(const std::vector<uint8_t>& file, ReleaseInfo& info);

// The whole file for info (what a publisher of releases writes); empty when a text does not fit its
// field with a terminating zero or no valid key is set.
std::vector<uint8_t> EncodeReleaseInfo(const ReleaseInfo& info);

// The payload's checksum: reflected CRC-32 (polynomial EDB88320h) with the register started at
// DEADBEEFh and inverted at the end.
uint32_t ReleaseInfoCrc(const uint8_t* bytes, size_t length);

// The standard CRC-32 of an update file (zlib's), fed piece by piece from crc 0.
uint32_t FileCrc32(uint32_t crc, const uint8_t* bytes, size_t length);

// "major.minor.patch"; with threeDigitPatch the patch number has at least three digits ("4.1.004").
std::string FormatReleaseVersion(uint32_t version, bool threeDigitPatch = false);
