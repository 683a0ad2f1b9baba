#include "SimTransactionHandlers.h"

#include "ByteOrder.h"
#include "FrameHeader.h"
#include "ProbeCodec.h"
#include "SimByteSpace.h"
#include "SimProbe.h"
#include "SimTraffic.h"
#include "StatusCodes.h"

namespace
{
constexpr size_t DATA_PIECE = 0x200;

// A reply frame from its body pieces, the data cut into pieces the client can read one by one.
SimReply Reply(const ProbeOpLayout& layout, std::vector<uint8_t> fixed, std::vector<uint8_t> data = {})
{
    SimReply reply = SimReply::Frame(layout.requestType + 1, {std::move(fixed), std::move(data)});
    if (reply.pieces.size() > 2)
        reply.SplitLastPiece(DATA_PIECE);
    return reply;
}

// The echo-and-status reply of a request the server could not make sense of.
SimReply Refused(const ProbeOpLayout& layout, const std::vector<uint8_t>& body)
{
    return Reply(layout, BuildEchoReply(layout, body, TW_ERR_MESSAGE_SIZE));
}

std::vector<uint8_t> DataAfter(const std::vector<uint8_t>& body, size_t fixed)
{
    return std::vector<uint8_t>(body.begin() + static_cast<std::ptrdiff_t>(std::min(fixed, body.size())),
                                body.end());
}

// Reads count bytes of space for a reply that must carry them whatever happens.
SimReply ReadSpace(const ProbeOpLayout& layout, const std::vector<uint8_t>& body, const CSimByteSpace& space,
                   uint64_t address, uint64_t count, bool valid)
{
    if (count > PROBE_MAX_DATA_BYTES)
        return Refused(layout, body);
    std::vector<uint8_t> data = valid ? space.Read(address, count) : std::vector<uint8_t>(count, 0);
    return Reply(layout, BuildEchoReply(layout, body, valid ? 0 : TW_ERR_MESSAGE_SIZE), std::move(data));
}

SimReply WriteSpace(const ProbeOpLayout& layout, const std::vector<uint8_t>& body, CSimByteSpace& space,
                    uint64_t address, uint64_t count, bool valid)
{
    const std::vector<uint8_t> data = DataAfter(body, layout.requestFixed);
    if (!valid || data.size() != count)
        return Refused(layout, body);
    space.Write(address, data.data(), data.size());
    return Reply(layout, BuildEchoReply(layout, body, 0));
}

bool ElementSizeOk(uint32_t size)
{
    return size == 1 || size == 2 || size == 4;
}
} // namespace

SimReply SimNread(CSimProbe& probe, const std::vector<uint8_t>& body)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::Nread);
    DataRequest r;
    if (!DecodeDataRequest(body, r) || r.byteCount > PROBE_MAX_DATA_BYTES)
        return Refused(layout, body);
    return ReadSpace(layout, body, probe.RioMemory(), CSimByteSpace::Address(r.addressHigh, r.addressLow),
                     r.byteCount, true);
}

SimReply SimWrite(CSimProbe& probe, const std::vector<uint8_t>& body)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::Write);
    DataRequest r;
    const bool valid = DecodeDataRequest(body, r);
    return WriteSpace(layout, body, probe.RioMemory(), CSimByteSpace::Address(r.addressHigh, r.addressLow),
                      r.byteCount, valid);
}

SimReply SimErrorList(CSimProbe& probe, const std::vector<uint8_t>&)
{
    const std::vector<CSimTraffic::Error> errors = probe.Traffic().Errors();
    const std::vector<uint8_t> block = EncodeErrorListBlock({static_cast<uint32_t>(errors.size()), 0});
    SimReply reply = SimReply::Frame(GetProbeLayout(ProbeOp::ErrorList).requestType + 1, {block});
    for (const CSimTraffic::Error& error : errors)
        reply.pieces.push_back(EncodeErrorRecord({error.code, error.text}));
    StoreBe32(&reply.pieces[0][4],
              static_cast<uint32_t>(block.size() + errors.size() * RIO_ERROR_RECORD_BYTES));
    return reply;
}

SimReply SimMessageSend(CSimProbe& probe, const std::vector<uint8_t>& body)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::MessageSend);
    MessageSendRequest r;
    if (!DecodeMessageSend(body, r) || body.size() != layout.requestFixed + uint64_t{r.totalBytes})
        return Refused(layout, body);
    probe.Traffic().RecordSentMessage(
        {r.destId, r.priority, r.mailbox, r.largeIds != 0, DataAfter(body, 28)});
    return Reply(layout, BuildEchoReply(layout, body, 0));
}

SimReply SimDoorbellSend(CSimProbe& probe, const std::vector<uint8_t>& body)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::DoorbellSend);
    DoorbellSendRequest r;
    if (!DecodeDoorbellSend(body, r))
        return Refused(layout, body);
    probe.Traffic().RecordSentDoorbell({r.addr.destId, r.info, r.addr.largeIds != 0});
    return Reply(layout, BuildEchoReply(layout, body, 0));
}

SimReply SimMessageGet(CSimProbe& probe, const std::vector<uint8_t>& body)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::MessageGet);
    QueueRequest r;
    if (!DecodeQueueRequest(body, r))
        return Reply(layout, EncodeMessageGetReply({0, 0, 0, 0, 0, 0, TW_ERR_MESSAGE_SIZE}));
    if (r.mode == 2)
    {
        probe.Traffic().FlushMessages(r.queue);
        return Reply(layout, EncodeMessageGetReply({}));
    }
    CSimTraffic::Message m;
    if (!probe.Traffic().TakeInboundMessage(r.queue, m))
        return Reply(layout, EncodeMessageGetReply({}));
    const MessageGetReply header{
        static_cast<uint8_t>(m.largeIds ? 1 : 0), 0, m.sourceId, m.priority, m.mailbox,
        static_cast<uint32_t>(m.data.size()),     0};
    return Reply(layout, EncodeMessageGetReply(header), m.data);
}

SimReply SimDoorbellGet(CSimProbe& probe, const std::vector<uint8_t>& body)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::DoorbellGet);
    QueueRequest r;
    if (!DecodeQueueRequest(body, r))
        return Reply(layout, EncodeDoorbellGetReply({0, 0, 0, TW_ERR_MESSAGE_SIZE}));
    if (r.mode == 2)
    {
        probe.Traffic().FlushDoorbells(r.queue);
        return Reply(layout, EncodeDoorbellGetReply({}));
    }
    CSimTraffic::Doorbell d;
    if (!probe.Traffic().TakeInboundDoorbell(r.queue, d))
        return Reply(layout, EncodeDoorbellGetReply({}));
    return Reply(layout, EncodeDoorbellGetReply({static_cast<uint8_t>(d.largeIds ? 1 : 0), 0, d.info, 0}));
}

SimReply SimMemoryRead(CSimProbe& probe, const std::vector<uint8_t>& body)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::MemoryRead);
    MemoryRequest r;
    if (!DecodeMemoryRequest(body, r))
        return Refused(layout, body);
    return ReadSpace(layout, body, probe.Memory(), CSimByteSpace::Address(r.addressHigh, r.addressLow),
                     uint64_t{r.count} * r.elementSize, ElementSizeOk(r.elementSize));
}

SimReply SimMemoryWrite(CSimProbe& probe, const std::vector<uint8_t>& body)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::MemoryWrite);
    MemoryRequest r;
    const bool valid = DecodeMemoryRequest(body, r) && ElementSizeOk(r.elementSize);
    return WriteSpace(layout, body, probe.Memory(), CSimByteSpace::Address(r.addressHigh, r.addressLow),
                      uint64_t{r.count} * r.elementSize, valid);
}

SimReply SimFlashRead(CSimProbe& probe, const std::vector<uint8_t>& body)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::FlashRead);
    FlashRequest r;
    if (!DecodeFlashRequest(body, r) || r.byteCount > PROBE_MAX_DATA_BYTES)
        return Refused(layout, body);
    std::vector<uint8_t> data;
    const int32_t status = probe.ProbeFlash().Read(r.addressHigh, r.addressLow, r.byteCount, data);
    data.resize(r.byteCount, 0);
    return Reply(layout, BuildEchoReply(layout, body, status), std::move(data));
}

SimReply SimFlashWrite(CSimProbe& probe, const std::vector<uint8_t>& body)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::FlashWrite);
    FlashRequest r;
    const std::vector<uint8_t> data = DataAfter(body, layout.requestFixed);
    if (!DecodeFlashRequest(body, r) || data.size() != r.byteCount)
        return Refused(layout, body);
    const int32_t status = probe.ProbeFlash().Write(r.addressHigh, r.addressLow, data.data(), r.byteCount);
    return Reply(layout, BuildEchoReply(layout, body, status));
}

// The traffic generator's exchange; a body it cannot read is refused.
SimReply SimDataGeneration(CSimProbe& probe, const std::vector<uint8_t>& body)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::DataGen);
    DataGenRequest request;
    if (!DataGenRequest::Decode(body, request))
        return Reply(layout, BuildEchoReply(layout, body, TW_ERR_MESSAGE_SIZE));
    return Reply(layout, probe.Generator().Handle(request).Encode(body));
}
