// Feeds arbitrary bytes to the debug key reader, for a date taken from the first bytes. A text it
// accepts must be exactly the key that the key writer makes of that date and those switches.
#include "DebugLog.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int year = 1990 + data[0] % 80, month = 1 + data[1] % 12, day = 1 + data[2] % 31;
    const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);
    DebugLogSwitches switches{};
    if (!CDebugLog::ReadKeyText(text, year, month, day, switches))
        return 0;
    static const std::string folder =
        (std::filesystem::temp_directory_path() / ("tarnwick-key-fuzz-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    if (!CDebugLog::WriteKeyFile(folder, year, month, day, switches))
        std::abort();
    std::ifstream in(CDebugLog::KeyFilePath(folder, year, month, day), std::ios::binary);
    std::ostringstream written;
    written << in.rdbuf();
    if (written.str() != text)
        std::abort();
    return 0;
}
