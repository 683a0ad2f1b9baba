// Feeds arbitrary clipboard bytes to the block decoder. Whatever it accepts must store as bytes that
// load back and store the same (a length may be written in a longer form than needed, so the input's
// own bytes need not come back).
#include "ArchiveReader.h"
#include "ArchiveWriter.h"
#include "RegisterBlock.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    CArchiveReader reader(bytes);
    CRegisterBlock block;
    if (!block.Load(reader))
        return 0;
    CArchiveWriter writer;
    block.Store(writer);
    CArchiveReader again(writer.Bytes());
    CRegisterBlock back;
    CArchiveWriter rewritten;
    if (back.Load(again))
        back.Store(rewritten);
    if (!again.AtEnd() || rewritten.Bytes() != writer.Bytes())
        std::abort();
    return 0;
}
