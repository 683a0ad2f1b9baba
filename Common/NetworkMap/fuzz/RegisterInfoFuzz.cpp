// Feeds arbitrary bytes to the register library reader. Whatever it accepts must write out as a file
// that reads back to the same text.
#include "RegisterInfo.h"
#include "ScriptedPrompt.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CScriptedPrompt prompt;
    CRegisterInfo library;
    if (!library.ReadText(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    const std::string written = library.FormatFile();
    CRegisterInfo back;
    if (!back.ReadText(written) || back.FormatFile() != written)
        std::abort();
    return 0;
}
