#include "ProbeCodec.h"

#include "ByteOrder.h"
#include "StatusCodes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
constexpr uint32_t NO_STATUS = 0xFFFFFFFF;
constexpr int32_t MISMATCH = TW_ERR_RESPONSE_MISMATCH;
constexpr int32_t WRONG_REPLY = TW_ERR_INCORRECT_RESPONSE;

// Addressing, offset and addresses are mismatches (-18); counts and sizes are wrong replies (-15).
// clang-format off
constexpr ProbeOpLayout LAYOUTS[] = {
    {ProbeOp::MaintRead, 3, 36, 48, 36, 44, TW_ERR_SEND_CONFIG_READ, TW_ERR_RECV_CONFIG_READ,
     {{{0, 1, MISMATCH}, {4, 4, MISMATCH}, {8, 1, MISMATCH}, {16, 4, MISMATCH}, {20, 4, WRONG_REPLY}}}},
    {ProbeOp::MaintWrite, 5, 32, 36, 32, 32, TW_ERR_SEND_CONFIG_WRITE, TW_ERR_RECV_CONFIG_WRITE,
     {{{0, 1, MISMATCH}, {4, 4, MISMATCH}, {8, 1, MISMATCH}, {12, 4, MISMATCH}, {16, 4, WRONG_REPLY}}}},
    {ProbeOp::Nread, 0x0F, 32, 36, 32, 32, TW_ERR_SEND_DATA_READ, TW_ERR_RECV_DATA_READ,
     {{{0, 1, MISMATCH}, {4, 4, MISMATCH}, {16, 4, MISMATCH}, {20, 4, MISMATCH}, {24, 4, WRONG_REPLY}}}},
    {ProbeOp::Write, 0x11, 32, 36, 32, 32, TW_ERR_SEND_DATA_WRITE, TW_ERR_RECV_DATA_WRITE,
     {{{0, 1, MISMATCH}, {4, 4, MISMATCH}, {16, 4, MISMATCH}, {20, 4, MISMATCH}, {24, 4, WRONG_REPLY}}}},
    {ProbeOp::ErrorList, 0x13, 0, 8, 0, 4, TW_ERR_SEND_GET_RIO_ERROR, TW_ERR_RECV_GET_RIO_ERROR,
     {}},
    {ProbeOp::MessageSend, 0x15, 28, 32, 28, 28, TW_ERR_SEND_MESSAGE, TW_ERR_RECV_MESSAGE,
     {{{0, 1, MISMATCH}, {8, 4, MISMATCH}, {24, 4, WRONG_REPLY}}}},
    {ProbeOp::DoorbellSend, 0x17, 16, 20, 16, 16, TW_ERR_SEND_DOORBELL, TW_ERR_RECV_DOORBELL,
     {{{0, 1, MISMATCH}, {4, 4, MISMATCH}, {12, 2, MISMATCH}}}},
    {ProbeOp::MessageGet, 0x19, 8, 32, 0, 28, TW_ERR_SEND_MESSAGE, TW_ERR_RECV_MESSAGE,
     {}},
    {ProbeOp::DoorbellGet, 0x1B, 8, 16, 0, 12, TW_ERR_SEND_DOORBELL, TW_ERR_RECV_DOORBELL,
     {}},
    {ProbeOp::MemoryRead, 0x1D, 20, 24, 16, 20, TW_ERR_SEND_MEM_READ, TW_ERR_RECV_MEM_READ,
     {{{0, 4, MISMATCH}, {4, 4, MISMATCH}, {8, 4, WRONG_REPLY}, {12, 4, WRONG_REPLY}}}},
    {ProbeOp::MemoryWrite, 0x1F, 20, 24, 16, 20, TW_ERR_SEND_MEM_WRITE, TW_ERR_RECV_MEM_WRITE,
     {{{0, 4, MISMATCH}, {4, 4, MISMATCH}, {8, 4, WRONG_REPLY}, {12, 4, WRONG_REPLY}}}},
    {ProbeOp::FlashRead, 0x23, 16, 20, 12, 16, TW_ERR_SEND_FLASH_READ, TW_ERR_RECV_FLASH_READ,
     {{{0, 4, MISMATCH}, {4, 4, MISMATCH}, {8, 4, WRONG_REPLY}}}},
    {ProbeOp::FlashWrite, 0x25, 16, 20, 12, 16, TW_ERR_SEND_FLASH_WRITE, TW_ERR_RECV_FLASH_WRITE,
     {{{0, 4, MISMATCH}, {4, 4, MISMATCH}, {8, 4, WRONG_REPLY}}}},
    {ProbeOp::ServerInfo, 9, 0, 136, 0, NO_STATUS, TW_ERR_SEND_IDENT, TW_ERR_RECV_IDENT,
     {}},
    {ProbeOp::ServerCaps, 0x21, 0, 128, 0, NO_STATUS, TW_ERR_SEND_IDENT, TW_ERR_RECV_IDENT,
     {}},
    {ProbeOp::DataGen, 0x0B, 212, 228, 0, 212, TW_ERR_SEND_DATA_GEN, TW_ERR_RECV_DATA_GEN,
     {}},
    {ProbeOp::Disconnect, 7, 0, 0, 0, NO_STATUS, 0, 0,
     {}},
};
// clang-format on

constexpr bool LayoutsFollowTheOperations()
{
    for (size_t i = 0; i < std::size(LAYOUTS); ++i)
        if (static_cast<size_t>(LAYOUTS[i].op) != i)
            return false;
    return std::size(LAYOUTS) == static_cast<size_t>(ProbeOp::Disconnect) + 1;
}
static_assert(LayoutsFollowTheOperations(), "GetProbeLayout indexes the table by operation");

// Sequential big-endian writer over a fixed-size body.
class CBodyWriter
{
public:
    explicit CBodyWriter(size_t size) : m_bytes(size, 0) {}
    CBodyWriter& U8(size_t at, uint8_t v)
    {
        m_bytes[at] = v;
        return *this;
    }
    CBodyWriter& U16(size_t at, uint16_t v)
    {
        StoreBe16(&m_bytes[at], v);
        return *this;
    }
    CBodyWriter& U32(size_t at, uint32_t v)
    {
        StoreBe32(&m_bytes[at], v);
        return *this;
    }
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

CBodyWriter Addressed(size_t size, const RioAddressing& a)
{
    CBodyWriter w(size);
    w.U8(0, a.localPort).U8(3, a.largeIds).U32(4, a.destId);
    return w;
}

RioAddressing ReadAddressing(const uint8_t* p)
{
    return RioAddressing{p[0], p[3], LoadBe32(p + 4)};
}
} // namespace

const ProbeOpLayout& GetProbeLayout(ProbeOp op)
{
    return LAYOUTS[static_cast<size_t>(op)];
}

const ProbeOpLayout* FindProbeLayout(uint32_t requestType)
{
    for (const ProbeOpLayout& layout : LAYOUTS)
        if (layout.requestType == requestType)
            return &layout;
    return nullptr;
}

int32_t CheckProbeEcho(const ProbeOpLayout& layout, std::span<const uint8_t> request,
                       std::span<const uint8_t> reply)
{
    for (const ProbeEchoField& field : layout.echo)
    {
        if (field.size == 0)
            break;
        const size_t end = field.offset + field.size;
        if (end > request.size() || end > reply.size() ||
            std::memcmp(request.data() + field.offset, reply.data() + field.offset, field.size) != 0)
            return field.code;
    }
    return 0;
}

int32_t GetReplyStatus(const ProbeOpLayout& layout, std::span<const uint8_t> reply)
{
    if (layout.statusOffset == NO_STATUS || layout.statusOffset + 4 > reply.size())
        return 0;
    return static_cast<int32_t>(LoadBe32(reply.data() + layout.statusOffset));
}

std::array<uint8_t, PROBE_HEADER_BYTES> EncodeProbeHeader(uint32_t type, uint32_t bodyLength)
{
    std::array<uint8_t, PROBE_HEADER_BYTES> header{};
    StoreBe32(header.data(), type);
    StoreBe32(header.data() + 4, bodyLength);
    return header;
}

uint32_t MaskDestId(uint32_t destId, bool largeIds)
{
    if (destId == 0xFFFFFFFF)
        return destId;
    return destId & (largeIds ? 0xFFFFu : 0xFFu);
}

std::vector<uint8_t> EncodeMaintRead(const MaintRequest& r)
{
    return Addressed(36, r.addr)
        .U8(8, r.hopCount)
        .U8(11, r.timed)
        .U32(12, r.referenceTime)
        .U32(16, r.offset)
        .U32(20, r.wordCount)
        .U32(24, r.accessSize)
        .U32(28, r.stride)
        .U32(32, r.priority)
        .Take();
}

std::vector<uint8_t> EncodeMaintWrite(const MaintRequest& r)
{
    return Addressed(32, r.addr)
        .U8(8, r.hopCount)
        .U32(12, r.offset)
        .U32(16, r.wordCount)
        .U32(20, r.accessSize)
        .U32(24, r.stride)
        .U32(28, r.priority)
        .Take();
}

bool DecodeMaintRead(std::span<const uint8_t> b, MaintRequest& r)
{
    if (b.size() < 36)
        return false;
    const uint8_t* p = b.data();
    r = MaintRequest{ReadAddressing(p),
                     p[8],
                     p[11],
                     LoadBe32(p + 12),
                     LoadBe32(p + 16),
                     LoadBe32(p + 20),
                     LoadBe32(p + 24),
                     LoadBe32(p + 28),
                     LoadBe32(p + 32)};
    return true;
}

std::vector<uint8_t> EncodeDataRequest(const DataRequest& r)
{
    return Addressed(32, r.addr)
        .U32(8, r.transferType)
        .U32(12, r.priority)
        .U32(16, r.addressHigh)
        .U32(20, r.addressLow)
        .U32(24, r.byteCount)
        .Take();
}

bool DecodeDataRequest(std::span<const uint8_t> b, DataRequest& r)
{
    if (b.size() < 32)
        return false;
    const uint8_t* p = b.data();
    r = DataRequest{ReadAddressing(p), LoadBe32(p + 8),  LoadBe32(p + 12),
                    LoadBe32(p + 16),  LoadBe32(p + 20), LoadBe32(p + 24)};
    return true;
}

std::vector<uint8_t> EncodeMessageSend(const MessageSendRequest& r)
{
    return CBodyWriter(28)
        .U8(0, r.localPort)
        .U8(3, r.largeIds)
        .U32(4, r.multiPacket)
        .U32(8, r.destId)
        .U32(12, r.priority)
        .U32(16, r.mailbox)
        .U32(20, r.packetBytes)
        .U32(24, r.totalBytes)
        .Take();
}

bool DecodeMessageSend(std::span<const uint8_t> b, MessageSendRequest& r)
{
    if (b.size() < 28)
        return false;
    const uint8_t* p = b.data();
    r = MessageSendRequest{p[0],
                           p[3],
                           LoadBe32(p + 4),
                           LoadBe32(p + 8),
                           LoadBe32(p + 12),
                           LoadBe32(p + 16),
                           LoadBe32(p + 20),
                           LoadBe32(p + 24)};
    return true;
}

std::vector<uint8_t> EncodeDoorbellSend(const DoorbellSendRequest& r)
{
    return Addressed(16, r.addr).U32(8, r.priority).U16(12, r.info).Take();
}

bool DecodeDoorbellSend(std::span<const uint8_t> b, DoorbellSendRequest& r)
{
    if (b.size() < 16)
        return false;
    r = DoorbellSendRequest{ReadAddressing(b.data()), LoadBe32(b.data() + 8), LoadBe16(b.data() + 12)};
    return true;
}

std::vector<uint8_t> EncodeQueueRequest(const QueueRequest& r)
{
    return CBodyWriter(8).U32(0, r.queue).U32(4, r.mode).Take();
}

bool DecodeQueueRequest(std::span<const uint8_t> b, QueueRequest& r)
{
    if (b.size() < 8)
        return false;
    r = QueueRequest{LoadBe32(b.data()), LoadBe32(b.data() + 4)};
    return true;
}

std::vector<uint8_t> EncodeMemoryRequest(const MemoryRequest& r)
{
    return CBodyWriter(20)
        .U32(0, r.addressHigh)
        .U32(4, r.addressLow)
        .U32(8, r.count)
        .U32(12, r.elementSize)
        .Take();
}

bool DecodeMemoryRequest(std::span<const uint8_t> b, MemoryRequest& r)
{
    if (b.size() < 20)
        return false;
    const uint8_t* p = b.data();
    r = MemoryRequest{LoadBe32(p), LoadBe32(p + 4), LoadBe32(p + 8), LoadBe32(p + 12)};
    return true;
}

std::vector<uint8_t> EncodeFlashRequest(const FlashRequest& r)
{
    return CBodyWriter(16).U32(0, r.addressHigh).U32(4, r.addressLow).U32(8, r.byteCount).Take();
}

bool DecodeFlashRequest(std::span<const uint8_t> b, FlashRequest& r)
{
    if (b.size() < 16)
        return false;
    r = FlashRequest{LoadBe32(b.data()), LoadBe32(b.data() + 4), LoadBe32(b.data() + 8)};
    return true;
}

void DecodeMaintTiming(std::span<const uint8_t> reply, uint32_t& timingA, uint32_t& timingB)
{
    timingA = LoadBe32(reply.data() + 36);
    timingB = LoadBe32(reply.data() + 40);
}

std::vector<uint8_t> EncodeMessageGetReply(const MessageGetReply& r)
{
    return CBodyWriter(32)
        .U8(8, r.largeIds)
        .U8(9, r.overflow)
        .U32(12, r.sourceId)
        .U32(16, r.priority)
        .U32(20, r.mailbox)
        .U32(24, r.size)
        .U32(28, static_cast<uint32_t>(r.status))
        .Take();
}

MessageGetReply DecodeMessageGetReply(std::span<const uint8_t> reply)
{
    const uint8_t* p = reply.data();
    return MessageGetReply{p[8],
                           p[9],
                           LoadBe32(p + 12),
                           LoadBe32(p + 16),
                           LoadBe32(p + 20),
                           LoadBe32(p + 24),
                           static_cast<int32_t>(LoadBe32(p + 28))};
}

std::vector<uint8_t> EncodeDoorbellGetReply(const DoorbellGetReply& r)
{
    return CBodyWriter(16)
        .U8(8, r.largeIds)
        .U8(9, r.overflow)
        .U16(10, r.info)
        .U32(12, static_cast<uint32_t>(r.status))
        .Take();
}

DoorbellGetReply DecodeDoorbellGetReply(std::span<const uint8_t> reply)
{
    const uint8_t* p = reply.data();
    return DoorbellGetReply{p[8], p[9], LoadBe16(p + 10), static_cast<int32_t>(LoadBe32(p + 12))};
}

std::vector<uint8_t> EncodeErrorRecord(const RioErrorRecord& r)
{
    std::vector<uint8_t> bytes(RIO_ERROR_RECORD_BYTES, 0);
    StoreBe32(bytes.data(), r.code);
    std::memcpy(bytes.data() + 4, r.text.data(), std::min<size_t>(r.text.size(), RIO_ERROR_TEXT_BYTES - 1));
    return bytes;
}

RioErrorRecord DecodeErrorRecord(std::span<const uint8_t> record)
{
    const char* text = reinterpret_cast<const char*>(record.data() + 4);
    return RioErrorRecord{LoadBe32(record.data()), std::string(text, strnlen(text, RIO_ERROR_TEXT_BYTES))};
}

std::vector<uint8_t> BuildEchoReply(const ProbeOpLayout& layout, std::span<const uint8_t> request,
                                    int32_t status)
{
    std::vector<uint8_t> reply(layout.replyFixed, 0);
    std::copy_n(request.begin(), std::min<size_t>(layout.echoBytes, request.size()), reply.begin());
    if (layout.statusOffset != NO_STATUS)
        StoreBe32(reply.data() + layout.statusOffset, static_cast<uint32_t>(status));
    return reply;
}
