#include "SimProbeHandlers.h"

#include "ByteOrder.h"
#include "ProbeMessageType.h"
#include "SimMaintTarget.h"
#include "SimProbe.h"
#include "SimTransactionHandlers.h"
#include "StatusCodes.h"

#include <algorithm>

namespace
{
constexpr uint64_t kMaxDataBytes = 0x100000; // far above any maintenance block a tool reads
constexpr size_t kDataPiece = 0x200;         // no client reads data in smaller pieces

struct MaintRequest
{
    CSimMaintTarget::Address address;
    uint32_t offset = 0;
    uint32_t count = 0;
    uint32_t size = 0;
    uint32_t stride = 0;
};

// Addressing fields and hop count, common to reads and writes; the rest sits at fieldsAt.
MaintRequest DecodeMaint(const std::vector<uint8_t>& body, size_t fieldsAt)
{
    MaintRequest r;
    r.address.localPort = body[0];
    r.address.largeIds = body[3] != 0;
    r.address.destinationId = LoadBe32(&body[4]);
    r.address.hopCount = body[8];
    r.offset = LoadBe32(&body[fieldsAt]);
    r.count = LoadBe32(&body[fieldsAt + 4]);
    r.size = LoadBe32(&body[fieldsAt + 8]);
    r.stride = LoadBe32(&body[fieldsAt + 12]);
    return r;
}

bool DataFits(const MaintRequest& r)
{
    return uint64_t{r.count} * r.size <= kMaxDataBytes && (r.size == 1 || r.size == 2 || r.size == 4);
}

SimReply ServerInfo(CSimProbe& probe, const std::vector<uint8_t>&)
{
    const auto record = probe.Config().info.Encode();
    return SimReply::Frame(MSG_SERVER_INFO_REPLY, {{record.begin(), record.end()}});
}

SimReply ServerCaps(CSimProbe& probe, const std::vector<uint8_t>&)
{
    if (!probe.Config().answerCapabilities)
        return {};
    std::vector<uint8_t> record(kServerCapsRecordSize);
    StoreBe32(record.data(), probe.Config().capabilityMask);
    return SimReply::Frame(MSG_SERVER_CAPS_REPLY, {record});
}

SimReply Disconnect(CSimProbe&, const std::vector<uint8_t>&)
{
    SimReply reply;
    reply.closeLink = true;
    return reply;
}

// Reads every element, stopping at the first failure; the status goes into the reply header.
int32_t ReadElements(CSimMaintTarget& target, const MaintRequest& r, std::vector<uint8_t>& data)
{
    for (uint32_t i = 0; i < r.count; ++i)
    {
        uint32_t value = 0;
        if (const int32_t status = target.Read(r.address, r.offset + i * r.stride, r.size, value))
            return status;
        StoreBe(&data[size_t{i} * r.size], r.size, value);
    }
    return 0;
}

SimReply MaintRead(CSimProbe& probe, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> header(kMaintReadReplyHeaderSize);
    std::copy_n(body.begin(), std::min(body.size(), kMaintReadRequestSize), header.begin());
    const MaintRequest r = body.size() == kMaintReadRequestSize ? DecodeMaint(body, 16) : MaintRequest{};
    std::vector<uint8_t> data;
    int32_t status = TW_ERR_MESSAGE_SIZE;
    if (body.size() == kMaintReadRequestSize && DataFits(r))
    {
        data.resize(size_t{r.count} * r.size);
        status = ReadElements(*probe.Target(), r, data);
    }
    if (header[11] != 0) // timed: the transaction took 1 ms and ended one tick after it started
    {
        StoreBe32(&header[36], 1000);
        StoreBe32(&header[40], LoadBe32(&header[12]) + 1);
    }
    StoreBe32(&header[44], static_cast<uint32_t>(status));
    SimReply reply = SimReply::Frame(MSG_MAINT_READ_REPLY, {header, data});
    reply.SplitLastPiece(kDataPiece);
    return reply;
}

int32_t WriteElements(CSimMaintTarget& target, const MaintRequest& r, const uint8_t* data)
{
    for (uint32_t i = 0; i < r.count; ++i)
        if (const int32_t status = target.Write(r.address, r.offset + i * r.stride, r.size,
                                                LoadBe(data + size_t{i} * r.size, r.size)))
            return status;
    return 0;
}

SimReply MaintWrite(CSimProbe& probe, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> reply(kMaintWriteReplySize);
    std::copy_n(body.begin(), std::min(body.size(), kMaintWriteRequestFixedSize), reply.begin());
    int32_t status = TW_ERR_MESSAGE_SIZE;
    if (body.size() >= kMaintWriteRequestFixedSize)
    {
        const MaintRequest r = DecodeMaint(body, 12);
        if (DataFits(r) && body.size() == kMaintWriteRequestFixedSize + size_t{r.count} * r.size)
            status = WriteElements(*probe.Target(), r, body.data() + kMaintWriteRequestFixedSize);
    }
    StoreBe32(&reply[32], static_cast<uint32_t>(status));
    return SimReply::Frame(MSG_MAINT_WRITE_REPLY, {reply});
}

struct HandlerEntry
{
    uint32_t type;
    SimHandler handler;
};

const HandlerEntry kHandlers[] = {
    {MSG_MAINT_READ, MaintRead},
    {MSG_MAINT_WRITE, MaintWrite},
    {MSG_DISCONNECT, Disconnect},
    {MSG_SERVER_INFO, ServerInfo},
    {MSG_DATA_GENERATION, SimDataGeneration},
    {MSG_NREAD, SimNread},
    {MSG_NWRITE, SimWrite},
    {MSG_RIO_ERROR_LIST, SimErrorList},
    {MSG_MESSAGE_SEND, SimMessageSend},
    {MSG_DOORBELL_SEND, SimDoorbellSend},
    {MSG_MESSAGE_GET, SimMessageGet},
    {MSG_DOORBELL_GET, SimDoorbellGet},
    {MSG_MEMORY_READ, SimMemoryRead},
    {MSG_MEMORY_WRITE, SimMemoryWrite},
    {MSG_SERVER_CAPS, ServerCaps},
    {MSG_FLASH_READ, SimFlashRead},
    {MSG_FLASH_WRITE, SimFlashWrite},
};
} // namespace

SimHandler FindSimHandler(uint32_t type)
{
    for (const HandlerEntry& entry : kHandlers)
        if (entry.type == type)
            return entry.handler;
    return nullptr;
}
