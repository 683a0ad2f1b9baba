// libFuzzer target: a release information file as the update server sends it, through the reader of the
// update check and the update manager (with a fixed key, so that well-formed payloads reach the fields).
#include "ReleaseInfo.h"
#include "SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::string g_folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = (std::filesystem::temp_directory_path() / "tarnwick-release-info-fuzz-XXXXXX").string();
    if (!mkdtemp(g_folder.data()))
        return 0;
    std::atexit([] { std::filesystem::remove_all(g_folder); });
    setenv("TARNWICK_CONFIG_HOME", g_folder.c_str(), 1);
    WriteRegString("Updates", "ReleaseInfoKey", std::string(64, '7'), HIVE_MACHINE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReleaseInfo info;
    DecodeReleaseInfo(std::vector<uint8_t>(data, data + size), info);
    return 0;
}
