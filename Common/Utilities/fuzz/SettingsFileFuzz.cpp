// Feeds arbitrary bytes to the settings reader as a hive file. Whatever it reads, a value written
// afterwards must read back, and every value read before the write must read the same after it.
#include "SettingsFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// Names a hive may hold, in other letter cases too: the store matches them without regard to case.
const std::pair<const char*, const char*> kNames[] = {
    {"Software\\Hollisden\\Tarnwick4\\Debug", "General"},
    {"software\\hollisden\\tarnwick4\\debug", "GENERAL"},
    {"Software\\Hollisden\\Tarnwick4\\Preferences", "DefaultDestIDSize"},
    {"a", "b"},
    {"", ""},
};

std::string HivePath()
{
    // A RAM-backed folder where there is one: every input is written, flushed and renamed.
    const std::filesystem::path base =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path();
    static const std::string folder =
        (base / ("tarnwick-settings-fuzz-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    return folder + "/user.json";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = HivePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::optional<SettingsValue> before[std::size(kNames)];
    {
        CSettingsFile hive(path);
        for (size_t i = 0; i < std::size(kNames); ++i)
            before[i] = hive.Read(kNames[i].first, kNames[i].second);
    }
    CSettingsFile hive(path);
    const SettingsValue value = std::vector<uint8_t>(data, data + std::min<size_t>(size, 8));
    if (hive.Write("Software\\Hollisden\\Fuzz", "Value", value) != CSettingsFile::WriteResult::Ok)
        std::abort();
    CSettingsFile reread(path);
    if (reread.Read("software\\hollisden\\fuzz", "value") != value)
        std::abort();
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (reread.Read(kNames[i].first, kNames[i].second) != before[i])
            std::abort();
    std::filesystem::remove(path + ".bad");
    return 0;
}
