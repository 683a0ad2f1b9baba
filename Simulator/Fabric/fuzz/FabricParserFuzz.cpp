// libFuzzer target: the fabric description parser. A description it accepts must give a fabric that
// answers maintenance requests: a few reads at the probe ID along the first hops, and a routing write.
#include "FabricParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSimFabric fabric;
    std::string error;
    if (!CFabricParser::Parse(std::string(reinterpret_cast<const char*>(data), size), fabric, error))
        return 0;
    uint32_t words[4] = {};
    for (uint8_t hop = 0; hop < 3; ++hop)
        for (uint32_t offset : {0x00u, 0x14u, 0x60u, 0x158u})
            fabric.MaintRead(0, 0xFF, hop, offset, words, 4, 4, 4, false);
    const uint32_t route[2] = {0x05, 0x01};
    fabric.MaintWrite(0, 0xFF, 0, 0x70, route, 2, 4, 4, false);
    fabric.MaintRead(0, 0x05, 1, 0x00, words, 1, 4, 4, false);
    return 0;
}
