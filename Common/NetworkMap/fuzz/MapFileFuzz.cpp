// Feeds arbitrary bytes to the map reader. Whatever it accepts must write out as a file that reads back
// and writes the same text again.
#include "NetworkMap.h"
#include "NetworkModel.h"
#include "ScriptedPrompt.h"

#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Reading a map stores its ID size in the settings: keep them away from the user's own.
    static const std::string folder = (std::filesystem::temp_directory_path() / "tarnwick-map-fuzz").string();
    setenv("TARNWICK_CONFIG_HOME", folder.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CScriptedPrompt prompt;
    CNetworkModel model;
    if (!CNetworkMap().ReadText(model, std::string(reinterpret_cast<const char*>(data), size)))
    {
        return 0;
    }
    const std::string written = CNetworkMap::Format(model);
    CNetworkModel back;
    if (!CNetworkMap().ReadText(back, written) || CNetworkMap::Format(back) != written)
    {
        std::abort();
    }
    return 0;
}
