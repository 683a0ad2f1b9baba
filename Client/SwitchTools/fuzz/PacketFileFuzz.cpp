// libFuzzer target: a packet list file (.tpf) as it comes from outside, its entries loaded into the
// packet model as the generator's Edit does, and the entries written and read again.
#include "PacketFile.h"
#include "RIOPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> entries;
    size_t badLine = 0;
    if (CPacketFile::Parse(text, entries, &badLine) != CPacketFile::kOk)
        return 0;
    CRIOPacket packet;
    for (const std::string& entry : entries)
    {
        const std::vector<uint8_t> bytes = CPacketFile::EntryBytes(entry);
        packet.LoadImage(bytes.data(), static_cast<uint32_t>(bytes.size()));
        const uint8_t* image = nullptr;
        uint32_t length = 0;
        if (packet.GetPacketImage(&image, &length))
            (void)CPacketFile::EntryText(image, length);
    }
    std::vector<std::string> again;
    if (CPacketFile::Parse(CPacketFile::Format(entries), again) != CPacketFile::kOk || again != entries)
        std::abort();
    return 0;
}
