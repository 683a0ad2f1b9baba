#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The test release-information key, set in the machine settings of the test's own settings folder.
void SetTestReleaseInfoKey();

// A release information file written byte by byte at the documented offsets (not through the reader's
// own writer): payload texts are copied as given, without any terminating zero when they fill the field.
struct HandMadeReleaseInfo
{
    uint32_t version = 0x04010004;
    std::string updateAddress;
    std::string updateName = "tarnwick_4.1.4_amd64.deb";
    uint32_t updateSize = 0;
    uint32_t updateCrc = 0;
    std::string notesAddress;
    std::string notesName = "ReleaseNotes.txt";

    // The whole 872-byte file, enciphered, with the CRC-32 of the payload.
    std::vector<uint8_t> File() const;
    std::string FileText() const;
};
