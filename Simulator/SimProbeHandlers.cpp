#include "SimProbeHandlers.h"

#include "Clock.h"

#include "ByteOrder.h"
#include "ProbeCodec.h"
#include "ProbeMessageType.h"
#include "SimMaintTarget.h"
#include "SimProbe.h"
#include "SimTransactionHandlers.h"
#include "StatusCodes.h"

#include <algorithm>

namespace
{
constexpr size_t kDataPiece = 0x200; // no client reads data in smaller pieces

struct MaintAccess
{
    CSimMaintTarget::Address address;
    uint32_t offset = 0;
    uint32_t count = 0;
    uint32_t size = 0;
    uint32_t stride = 0;
};

MaintAccess ToAccess(const MaintRequest& r)
{
    return {{r.addr.localPort, r.addr.destId, r.hopCount, r.addr.largeIds != 0},
            r.offset,
            r.wordCount,
            r.accessSize,
            r.stride};
}

bool DataFits(const MaintAccess& r)
{
    return uint64_t{r.count} * r.size <= PROBE_MAX_DATA_BYTES && (r.size == 1 || r.size == 2 || r.size == 4);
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
int32_t ReadElements(CSimMaintTarget& target, const MaintAccess& r, std::vector<uint8_t>& data)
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
    MaintRequest request;
    const bool valid = body.size() == kMaintReadRequestSize && DecodeMaintRead(body, request);
    const MaintAccess r = ToAccess(request);
    std::vector<uint8_t> data;
    int32_t status = TW_ERR_MESSAGE_SIZE;
    if (valid && DataFits(r))
    {
        data.resize(size_t{r.count} * r.size);
        status = ReadElements(*probe.Target(), r, data);
    }
    if (header[11] != 0) // timed: microseconds since the reference tick, and the tick now (clock seam)
    {
        const auto now = static_cast<uint32_t>(GetClock().TickMs());
        StoreBe32(&header[36], (now - LoadBe32(&header[12])) * 1000);
        StoreBe32(&header[40], now);
    }
    StoreBe32(&header[44], static_cast<uint32_t>(status));
    SimReply reply = SimReply::Frame(MSG_MAINT_READ_REPLY, {header, data});
    reply.SplitLastPiece(kDataPiece);
    return reply;
}

int32_t WriteElements(CSimMaintTarget& target, const MaintAccess& r, const uint8_t* data)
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
    if (MaintRequest request; DecodeMaintWrite(body, request))
    {
        const MaintAccess r = ToAccess(request);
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
