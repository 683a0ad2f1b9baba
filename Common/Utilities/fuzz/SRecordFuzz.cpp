// Feeds arbitrary text to the S-record reader. Whatever image it accepts must write as records that read
// back as the same image.
#include "SRecord.h"
#include "ScriptedPrompt.h"

#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CScriptedPrompt prompt;
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<uint8_t> image;
    if (!ReadSRecords(text, 1 << 16, image))
        return 0;
    std::stringstream records;
    if (!WriteSRecords(image.data(), image.size(), records, 0, 4))
        std::abort();
    std::vector<uint8_t> back;
    if (!ReadSRecords(records, 1 << 16, back) || back != image)
        std::abort();
    return 0;
}
