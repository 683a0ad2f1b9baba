#include "FrameHeader.h"

#include "ByteOrder.h"

FrameHeader FrameHeader::Decode(const uint8_t* bytes)
{
    return {LoadBe32(bytes), LoadBe32(bytes + 4)};
}

std::array<uint8_t, FrameHeader::kSize> FrameHeader::Encode() const
{
    std::array<uint8_t, kSize> bytes{};
    StoreBe32(bytes.data(), type);
    StoreBe32(bytes.data() + 4, bodyLength);
    return bytes;
}

std::vector<uint8_t> MakeFrame(uint32_t type, const std::vector<uint8_t>& body)
{
    const auto header = FrameHeader{type, static_cast<uint32_t>(body.size())}.Encode();
    std::vector<uint8_t> frame(header.begin(), header.end());
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}
