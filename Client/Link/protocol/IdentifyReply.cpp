#include "IdentifyReply.h"

#include "FrameHeader.h"
#include "ProbeMessageType.h"

namespace IdentifyReply
{
std::array<uint8_t, 8> EncodeRequest()
{
    return FrameHeader{MSG_SERVER_INFO, 0}.Encode();
}

std::vector<uint8_t> Encode(const ServerInfoRecord& identity, uint8_t status)
{
    const auto record = identity.Encode();
    std::vector<uint8_t> datagram = MakeFrame(MSG_SERVER_INFO_REPLY, {record.begin(), record.end()});
    datagram[FrameHeader::kSize + kStatusOffset] = status;
    return datagram;
}

Check Validate(std::span<const uint8_t> datagram)
{
    if (datagram.size() != kDatagramSize)
        return Check::WRONG_SIZE;
    const FrameHeader header = FrameHeader::Decode(datagram.data());
    if (header.type != MSG_SERVER_INFO_REPLY)
        return Check::WRONG_TYPE;
    return header.bodyLength == ServerInfoRecord::kSize ? Check::OK : Check::WRONG_LENGTH;
}

ServerInfoRecord DecodeRecord(std::span<const uint8_t> datagram)
{
    return ServerInfoRecord::Decode(datagram.data() + FrameHeader::kSize);
}

uint8_t DecodeStatus(std::span<const uint8_t> datagram)
{
    return datagram[FrameHeader::kSize + kStatusOffset];
}
} // namespace IdentifyReply
