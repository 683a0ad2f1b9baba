// Feeds arbitrary bytes to the device index reader. Whatever it accepts must write out as a file that
// reads back to the same text.
#include "DeviceInfo.h"
#include "ScriptedPrompt.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CScriptedPrompt prompt;
    CDeviceInfo info;
    if (!info.ReadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.twi"))
        return 0;
    const std::string written = info.FormatFile();
    CDeviceInfo back;
    if (!back.ReadText(written, "fuzz.twi") || back.FormatFile() != written)
        std::abort();
    return 0;
}
