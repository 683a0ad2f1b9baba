#include "FrameHeader.h"

#include "ByteOrder.h"

#include <algorithm>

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
    std::vector<uint8_t> frame(FrameHeader::kSize + body.size());
    const auto header = FrameHeader{type, static_cast<uint32_t>(body.size())}.Encode();
    std::copy(header.begin(), header.end(), frame.begin());
    std::copy(body.begin(), body.end(), frame.begin() + FrameHeader::kSize);
    return frame;
}
