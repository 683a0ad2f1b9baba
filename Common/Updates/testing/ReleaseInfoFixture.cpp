#include "ReleaseInfoFixture.h"

#include "BufferCipher.h"
#include "SettingsStore.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

void SetTestReleaseInfoKey()
{
    WriteRegString("Updates", "ReleaseInfoKey",
                   "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", HIVE_MACHINE);
}

namespace
{
void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + size_t(i)] = uint8_t(value >> (8 * i));
}

void PutText(std::vector<uint8_t>& file, size_t at, size_t size, const std::string& text)
{
    std::memcpy(file.data() + at, text.data(), std::min(size, text.size()));
}
} // namespace

std::vector<uint8_t> HandMadeReleaseInfo::File() const
{
    std::vector<uint8_t> file(872, 0);
    Put32(file, 4, 1);
    Put32(file, 8 + 4, version);
    PutText(file, 8 + 264, 256, updateAddress);
    PutText(file, 8 + 520, 32, updateName);
    Put32(file, 8 + 552, updateSize);
    Put32(file, 8 + 556, updateCrc);
    PutText(file, 8 + 560, 256, notesAddress);
    PutText(file, 8 + 816, 32, notesName);
    // Register started at DEADBEEFh, inverted at the end: zlib's crc32 from ~DEADBEEFh.
    Put32(file, 0, uint32_t(crc32(0x21524110u, file.data() + 8, 864)));
    EncipherBuffer(file.data() + 8, 864);
    return file;
}

std::string HandMadeReleaseInfo::FileText() const
{
    const std::vector<uint8_t> file = File();
    return std::string(file.begin(), file.end());
}
