#include "ProbeCodec.h"

#include "BodyReader.h"
#include "ByteOrder.h"
#include "FrameHeader.h"
#include "ProbeMessageType.h"
#include "ServerInfoRecord.h"
#include "StatusCodes.h"
#include "WireFields.h"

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
    {ProbeOp::MaintRead, MSG_MAINT_READ, 36, 48, 36, 44, TW_ERR_SEND_CONFIG_READ, TW_ERR_RECV_CONFIG_READ,
     {{{0, 1, MISMATCH}, {4, 4, MISMATCH}, {8, 1, MISMATCH}, {16, 4, MISMATCH}, {20, 4, WRONG_REPLY}}}},
    {ProbeOp::MaintWrite, MSG_MAINT_WRITE, 32, 36, 32, 32, TW_ERR_SEND_CONFIG_WRITE, TW_ERR_RECV_CONFIG_WRITE,
     {{{0, 1, MISMATCH}, {4, 4, MISMATCH}, {8, 1, MISMATCH}, {12, 4, MISMATCH}, {16, 4, WRONG_REPLY}}}},
    {ProbeOp::Nread, MSG_NREAD, 32, 36, 32, 32, TW_ERR_SEND_DATA_READ, TW_ERR_RECV_DATA_READ,
     {{{0, 1, MISMATCH}, {4, 4, MISMATCH}, {16, 4, MISMATCH}, {20, 4, MISMATCH}, {24, 4, WRONG_REPLY}}}},
    {ProbeOp::Write, MSG_NWRITE, 32, 36, 32, 32, TW_ERR_SEND_DATA_WRITE, TW_ERR_RECV_DATA_WRITE,
     {{{0, 1, MISMATCH}, {4, 4, MISMATCH}, {16, 4, MISMATCH}, {20, 4, MISMATCH}, {24, 4, WRONG_REPLY}}}},
    {ProbeOp::ErrorList, MSG_RIO_ERROR_LIST, 0, 8, 0, 4, TW_ERR_SEND_GET_RIO_ERROR, TW_ERR_RECV_GET_RIO_ERROR,
     {}},
    {ProbeOp::MessageSend, MSG_MESSAGE_SEND, 28, 32, 28, 28, TW_ERR_SEND_MESSAGE, TW_ERR_RECV_MESSAGE,
     {{{0, 1, MISMATCH}, {8, 4, MISMATCH}, {24, 4, WRONG_REPLY}}}},
    {ProbeOp::DoorbellSend, MSG_DOORBELL_SEND, 16, 20, 16, 16, TW_ERR_SEND_DOORBELL, TW_ERR_RECV_DOORBELL,
     {{{0, 1, MISMATCH}, {4, 4, MISMATCH}, {12, 2, MISMATCH}}}},
    {ProbeOp::MessageGet, MSG_MESSAGE_GET, 8, 32, 0, 28, TW_ERR_SEND_MESSAGE, TW_ERR_RECV_MESSAGE,
     {}},
    {ProbeOp::DoorbellGet, MSG_DOORBELL_GET, 8, 16, 0, 12, TW_ERR_SEND_DOORBELL, TW_ERR_RECV_DOORBELL,
     {}},
    {ProbeOp::MemoryRead, MSG_MEMORY_READ, 20, 24, 16, 20, TW_ERR_SEND_MEM_READ, TW_ERR_RECV_MEM_READ,
     {{{0, 4, MISMATCH}, {4, 4, MISMATCH}, {8, 4, WRONG_REPLY}, {12, 4, WRONG_REPLY}}}},
    {ProbeOp::MemoryWrite, MSG_MEMORY_WRITE, 20, 24, 16, 20, TW_ERR_SEND_MEM_WRITE, TW_ERR_RECV_MEM_WRITE,
     {{{0, 4, MISMATCH}, {4, 4, MISMATCH}, {8, 4, WRONG_REPLY}, {12, 4, WRONG_REPLY}}}},
    {ProbeOp::FlashRead, MSG_FLASH_READ, 16, 20, 12, 16, TW_ERR_SEND_FLASH_READ, TW_ERR_RECV_FLASH_READ,
     {{{0, 4, MISMATCH}, {4, 4, MISMATCH}, {8, 4, WRONG_REPLY}}}},
    {ProbeOp::FlashWrite, MSG_FLASH_WRITE, 16, 20, 12, 16, TW_ERR_SEND_FLASH_WRITE, TW_ERR_RECV_FLASH_WRITE,
     {{{0, 4, MISMATCH}, {4, 4, MISMATCH}, {8, 4, WRONG_REPLY}}}},
    {ProbeOp::ServerInfo, MSG_SERVER_INFO, 0, ServerInfoRecord::kSize, 0, NO_STATUS, TW_ERR_SEND_IDENT, TW_ERR_RECV_IDENT,
     {}},
    {ProbeOp::ServerCaps, MSG_SERVER_CAPS, 0, kServerCapsRecordSize, 0, NO_STATUS, TW_ERR_SEND_IDENT, TW_ERR_RECV_IDENT,
     {}},
    {ProbeOp::DataGen, MSG_DATA_GENERATION, 212, 228, 0, 212, TW_ERR_SEND_DATA_GEN, TW_ERR_RECV_DATA_GEN,
     {}},
    {ProbeOp::Disconnect, MSG_DISCONNECT, 0, 0, 0, NO_STATUS, 0, 0,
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

constexpr size_t RequestSize(ProbeOp op)
{
    return LAYOUTS[static_cast<size_t>(op)].requestFixed;
}

constexpr size_t ReplySize(ProbeOp op)
{
    return LAYOUTS[static_cast<size_t>(op)].replyFixed;
}

// The sizes the transports name for the pieces they cut are the layouts' own.
static_assert(kMaintReadRequestSize == RequestSize(ProbeOp::MaintRead) &&
              kMaintReadReplyHeaderSize == ReplySize(ProbeOp::MaintRead) &&
              kMaintWriteRequestFixedSize == RequestSize(ProbeOp::MaintWrite) &&
              kMaintWriteReplySize == ReplySize(ProbeOp::MaintWrite));

// The field lists of the bodies (see WireFields.h): offsets as the protocol lays them out.
template <class A, class F>
constexpr void AddressingFields(A& a, F& field)
{
    field(0, a.localPort);
    field(3, a.largeIds);
    field(4, a.destId);
}

struct MaintReadBody
{
    using Message = MaintRequest;
    static constexpr size_t kSize = RequestSize(ProbeOp::MaintRead);
    template <class M, class F>
    static constexpr void Fields(M& r, F&& field)
    {
        AddressingFields(r.addr, field);
        field(8, r.hopCount);
        field(11, r.timed);
        field(12, r.referenceTime);
        field(16, r.offset);
        field(20, r.wordCount);
        field(24, r.accessSize);
        field(28, r.stride);
        field(32, r.priority);
    }
};

struct MaintWriteBody
{
    using Message = MaintRequest;
    static constexpr size_t kSize = RequestSize(ProbeOp::MaintWrite);
    template <class M, class F>
    static constexpr void Fields(M& r, F&& field)
    {
        AddressingFields(r.addr, field);
        field(8, r.hopCount);
        field(12, r.offset);
        field(16, r.wordCount);
        field(20, r.accessSize);
        field(24, r.stride);
        field(28, r.priority);
    }
};

// NREAD and the writes share the body.
struct DataBody
{
    using Message = DataRequest;
    static constexpr size_t kSize = RequestSize(ProbeOp::Nread);
    template <class M, class F>
    static constexpr void Fields(M& r, F&& field)
    {
        AddressingFields(r.addr, field);
        field(8, r.transferType);
        field(12, r.priority);
        field(16, r.addressHigh);
        field(20, r.addressLow);
        field(24, r.byteCount);
    }
};

struct MessageSendBody
{
    using Message = MessageSendRequest;
    static constexpr size_t kSize = RequestSize(ProbeOp::MessageSend);
    template <class M, class F>
    static constexpr void Fields(M& r, F&& field)
    {
        field(0, r.localPort);
        field(3, r.largeIds);
        field(4, r.multiPacket);
        field(8, r.destId);
        field(12, r.priority);
        field(16, r.mailbox);
        field(20, r.packetBytes);
        field(24, r.totalBytes);
    }
};

struct DoorbellSendBody
{
    using Message = DoorbellSendRequest;
    static constexpr size_t kSize = RequestSize(ProbeOp::DoorbellSend);
    template <class M, class F>
    static constexpr void Fields(M& r, F&& field)
    {
        AddressingFields(r.addr, field);
        field(8, r.priority);
        field(12, r.info);
    }
};

// Message get and doorbell get share the body.
struct QueueBody
{
    using Message = QueueRequest;
    static constexpr size_t kSize = RequestSize(ProbeOp::MessageGet);
    template <class M, class F>
    static constexpr void Fields(M& r, F&& field)
    {
        field(0, r.queue);
        field(4, r.mode);
    }
};

// Probe memory read and write share the body.
struct MemoryBody
{
    using Message = MemoryRequest;
    static constexpr size_t kSize = RequestSize(ProbeOp::MemoryRead);
    template <class M, class F>
    static constexpr void Fields(M& r, F&& field)
    {
        field(0, r.addressHigh);
        field(4, r.addressLow);
        field(8, r.count);
        field(12, r.elementSize);
    }
};

// Probe flash read and write share the body.
struct FlashBody
{
    using Message = FlashRequest;
    static constexpr size_t kSize = RequestSize(ProbeOp::FlashRead);
    template <class M, class F>
    static constexpr void Fields(M& r, F&& field)
    {
        field(0, r.addressHigh);
        field(4, r.addressLow);
        field(8, r.byteCount);
    }
};

struct MessageGetReplyBody
{
    using Message = MessageGetReply;
    static constexpr size_t kSize = ReplySize(ProbeOp::MessageGet);
    template <class M, class F>
    static constexpr void Fields(M& r, F&& field)
    {
        field(8, r.largeIds);
        field(9, r.overflow);
        field(12, r.sourceId);
        field(16, r.priority);
        field(20, r.mailbox);
        field(24, r.size);
        field(28, r.status);
    }
};

struct DoorbellGetReplyBody
{
    using Message = DoorbellGetReply;
    static constexpr size_t kSize = ReplySize(ProbeOp::DoorbellGet);
    template <class M, class F>
    static constexpr void Fields(M& r, F&& field)
    {
        field(8, r.largeIds);
        field(9, r.overflow);
        field(10, r.info);
        field(12, r.status);
    }
};

struct ErrorListBlockBody
{
    using Message = RioErrorListBlock;
    static constexpr size_t kSize = ReplySize(ProbeOp::ErrorList);
    template <class M, class F>
    static constexpr void Fields(M& r, F&& field)
    {
        field(0, r.count);
        field(4, r.status);
    }
};

static_assert(FieldsFitBody<MaintReadBody>() && FieldsFitBody<MaintWriteBody>() &&
              FieldsFitBody<DataBody>() && FieldsFitBody<MessageSendBody>() &&
              FieldsFitBody<DoorbellSendBody>() && FieldsFitBody<QueueBody>() &&
              FieldsFitBody<MemoryBody>() && FieldsFitBody<FlashBody>() &&
              FieldsFitBody<MessageGetReplyBody>() && FieldsFitBody<DoorbellGetReplyBody>() &&
              FieldsFitBody<ErrorListBlockBody>());
// Every echo the client checks is a whole field of the request, as the field list lays it out.
template <class Body>
constexpr bool EchoesAreFields(ProbeOp op)
{
    for (const ProbeEchoField& echo : LAYOUTS[static_cast<size_t>(op)].echo)
    {
        bool found = echo.size == 0;
        typename Body::Message message{};
        Body::Fields(message, [&](size_t at, const auto& value)
                     { found = found || (at == echo.offset && sizeof value == echo.size); });
        if (!found)
            return false;
    }
    return true;
}
static_assert(EchoesAreFields<MaintReadBody>(ProbeOp::MaintRead) &&
              EchoesAreFields<MaintWriteBody>(ProbeOp::MaintWrite) &&
              EchoesAreFields<DataBody>(ProbeOp::Nread) && EchoesAreFields<DataBody>(ProbeOp::Write) &&
              EchoesAreFields<MessageSendBody>(ProbeOp::MessageSend) &&
              EchoesAreFields<DoorbellSendBody>(ProbeOp::DoorbellSend) &&
              EchoesAreFields<MemoryBody>(ProbeOp::MemoryRead) &&
              EchoesAreFields<MemoryBody>(ProbeOp::MemoryWrite) &&
              EchoesAreFields<FlashBody>(ProbeOp::FlashRead) &&
              EchoesAreFields<FlashBody>(ProbeOp::FlashWrite));

// The bodies that two operations share are the same size for both.
static_assert(RequestSize(ProbeOp::Write) == DataBody::kSize &&
              RequestSize(ProbeOp::DoorbellGet) == QueueBody::kSize &&
              RequestSize(ProbeOp::MemoryWrite) == MemoryBody::kSize &&
              RequestSize(ProbeOp::FlashWrite) == FlashBody::kSize);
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
    return FrameHeader{type, bodyLength}.Encode();
}

uint32_t MaskDestId(uint32_t destId, bool largeIds)
{
    if (destId == kHostDestinationId)
        return destId;
    return destId & (largeIds ? 0xFFFFu : 0xFFu);
}

std::vector<uint8_t> EncodeMaintRead(const MaintRequest& r)
{
    return EncodeBody<MaintReadBody>(r);
}

std::vector<uint8_t> EncodeMaintWrite(const MaintRequest& r)
{
    return EncodeBody<MaintWriteBody>(r);
}

bool DecodeMaintRead(std::span<const uint8_t> b, MaintRequest& r)
{
    return DecodeBody<MaintReadBody>(b, r);
}

bool DecodeMaintWrite(std::span<const uint8_t> b, MaintRequest& r)
{
    return DecodeBody<MaintWriteBody>(b, r);
}

std::vector<uint8_t> EncodeDataRequest(const DataRequest& r)
{
    return EncodeBody<DataBody>(r);
}

bool DecodeDataRequest(std::span<const uint8_t> b, DataRequest& r)
{
    return DecodeBody<DataBody>(b, r);
}

std::vector<uint8_t> EncodeMessageSend(const MessageSendRequest& r)
{
    return EncodeBody<MessageSendBody>(r);
}

bool DecodeMessageSend(std::span<const uint8_t> b, MessageSendRequest& r)
{
    return DecodeBody<MessageSendBody>(b, r);
}

std::vector<uint8_t> EncodeDoorbellSend(const DoorbellSendRequest& r)
{
    return EncodeBody<DoorbellSendBody>(r);
}

bool DecodeDoorbellSend(std::span<const uint8_t> b, DoorbellSendRequest& r)
{
    return DecodeBody<DoorbellSendBody>(b, r);
}

std::vector<uint8_t> EncodeQueueRequest(const QueueRequest& r)
{
    return EncodeBody<QueueBody>(r);
}

bool DecodeQueueRequest(std::span<const uint8_t> b, QueueRequest& r)
{
    return DecodeBody<QueueBody>(b, r);
}

std::vector<uint8_t> EncodeMemoryRequest(const MemoryRequest& r)
{
    return EncodeBody<MemoryBody>(r);
}

bool DecodeMemoryRequest(std::span<const uint8_t> b, MemoryRequest& r)
{
    return DecodeBody<MemoryBody>(b, r);
}

std::vector<uint8_t> EncodeFlashRequest(const FlashRequest& r)
{
    return EncodeBody<FlashBody>(r);
}

bool DecodeFlashRequest(std::span<const uint8_t> b, FlashRequest& r)
{
    return DecodeBody<FlashBody>(b, r);
}

void DecodeMaintTiming(std::span<const uint8_t> reply, uint32_t& timingA, uint32_t& timingB)
{
    CBodyReader reader(reply);
    reader.Get(36, timingA);
    reader.Get(40, timingB);
}

std::vector<uint8_t> EncodeMessageGetReply(const MessageGetReply& r)
{
    return EncodeBody<MessageGetReplyBody>(r);
}

MessageGetReply DecodeMessageGetReply(std::span<const uint8_t> reply)
{
    MessageGetReply r;
    DecodeBody<MessageGetReplyBody>(reply, r);
    return r;
}

std::vector<uint8_t> EncodeDoorbellGetReply(const DoorbellGetReply& r)
{
    return EncodeBody<DoorbellGetReplyBody>(r);
}

DoorbellGetReply DecodeDoorbellGetReply(std::span<const uint8_t> reply)
{
    DoorbellGetReply r;
    DecodeBody<DoorbellGetReplyBody>(reply, r);
    return r;
}

std::vector<uint8_t> EncodeErrorListBlock(const RioErrorListBlock& r)
{
    return EncodeBody<ErrorListBlockBody>(r);
}

RioErrorListBlock DecodeErrorListBlock(std::span<const uint8_t> block)
{
    RioErrorListBlock r;
    DecodeBody<ErrorListBlockBody>(block, r);
    return r;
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
    RioErrorRecord r;
    CBodyReader(record).Get(0, r.code);
    if (record.size() <= 4)
        return r;
    const std::span<const uint8_t> text =
        record.subspan(4, std::min<size_t>(record.size() - 4, RIO_ERROR_TEXT_BYTES));
    const auto end = std::find(text.begin(), text.end(), uint8_t{0});
    r.text.assign(text.begin(), end);
    return r;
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
