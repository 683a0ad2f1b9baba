/*
 * Runs probe commands over a transport, one request and its reply at a time. A command checks its
 * sizes, encodes the fixed body and calls Exchange, which brings the link back in step, sends the
 * request and reads headers until one matches by type, length and echoed fields. The data is then
 * read from what remains of the body, and Finish drops any rest so that the next header starts on
 * a frame boundary. The transport's sync state carries over between commands: unanswered counts
 * replies still owed after timeouts, and unsure marks a lost position in the stream.
 */
#include "ProbeCommands.h"

#include "FrameHeader.h"
#include "ReplyLengthText.h"
#include "StatusCodes.h"

#include <algorithm>

namespace
{
constexpr int32_t WRONG_REPLY = TW_ERR_INCORRECT_RESPONSE;
constexpr uint32_t MESSAGE_PIECE = 0x200;
constexpr uint32_t FLASH_PIECE = 0x200;
// Longest body still worth reading to stay in step; a longer one is taken as garbage.
constexpr uint32_t DROP_LIMIT = PROBE_MAX_DATA_BYTES;
// Size of the buffer that dropped bytes are read into; a body of the full 1 MiB limit takes at
// least 16 receives.
constexpr uint32_t SCRATCH_BYTES = 0x10000;
// Bounds the stack buffer in SendRequest; a longer fixed body goes out separately from the header.
constexpr uint32_t MAX_JOINED_FIXED = 56;

// count x size as a number of data bytes, or 0xFFFFFFFF when no reply could carry that many.
uint32_t DataBytes(uint32_t count, uint32_t size)
{
    // The product is taken in 64 bits: 0x10000 x 0x10000 would wrap to 0 in 32 bits and pass the
    // limit. 262144 words of 4 bytes give exactly 1048576 and still fit; one word more gives the
    // marker.
    const uint64_t bytes = static_cast<uint64_t>(count) * size;
    return bytes > DROP_LIMIT ? 0xFFFFFFFF : static_cast<uint32_t>(bytes);
}
} // namespace

CProbeCommands::CProbeCommands(CProbeTransport* transport) : m_transport(transport), m_scratch(SCRATCH_BYTES)
{
}

// On 0 the fixed reply header has been read and checked, and reply.remaining holds the data bytes
// still on the link. The caller must read them or call Finish, or the next command would take them
// for a header.
int32_t CProbeCommands::Exchange(const Request& request, LengthRule length, Reply& reply)
{
    if (m_transport == nullptr || !m_transport->IsUp())
        return TW_ERR_SOCKET_INVALID;
    Resync();
    // Without echoed fields, a late reply to an earlier request of the same type can't be told
    // from this one's, so owed replies are collected before sending.
    if (request.layout.echo[0].size == 0)
        AwaitLateReplies();
    if (const int32_t rc = SendRequest(request))
        return rc;
    return ReadReplyHeader(request, length, reply);
}

int32_t CProbeCommands::SendRequest(const Request& request)
{
    const ProbeOpLayout& layout = request.layout;
    // The body length counts the fixed part and the data but not the frame header, so a
    // maintenance read with its 36 fixed bytes and no data announces 36.
    const auto header = EncodeProbeHeader(layout.requestType,
                                          static_cast<uint32_t>(request.fixed.size() + request.data.size()));
    bool sent;
    // Header and fixed body leave in a single Send here; the other branch uses one Send for each
    // and skips an empty body.
    if (request.joinHeader && request.fixed.size() <= MAX_JOINED_FIXED)
    {
        uint8_t joined[PROBE_HEADER_BYTES + MAX_JOINED_FIXED];
        std::copy(header.begin(), header.end(), joined);
        std::copy(request.fixed.begin(), request.fixed.end(), joined + PROBE_HEADER_BYTES);
        sent = m_transport->Send(joined, static_cast<uint32_t>(PROBE_HEADER_BYTES + request.fixed.size()));
    }
    else
    {
        sent = m_transport->Send(header.data(), PROBE_HEADER_BYTES) &&
               (request.fixed.empty() ||
                m_transport->Send(request.fixed.data(), static_cast<uint32_t>(request.fixed.size())));
    }
    // A piece of 0 means all data in one Send. With 512-byte pieces, 1300 bytes go out as 512, 512
    // and 276.
    const size_t piece = request.dataPiece ? request.dataPiece : std::max<size_t>(request.data.size(), 1);
    for (size_t at = 0; sent && at < request.data.size(); at += piece)
    {
        const size_t n = std::min(piece, request.data.size() - at);
        sent = m_transport->Send(request.data.data() + at, static_cast<uint32_t>(n));
    }
    if (sent)
        return 0;
    m_transport->Sync().unsure = true; // the server may hold half a request
    return layout.sendCode;
}

int32_t CProbeCommands::ReadReplyHeader(const Request& request, LengthRule length, Reply& reply)
{
    const ProbeOpLayout& layout = request.layout;
    reply.layout = &layout;
    reply.fixed.resize(layout.replyFixed);
    for (;;)
    {
        uint8_t header[PROBE_HEADER_BYTES];
        // No body length is known at this point, so there is nothing for Finish to drop.
        if (const int32_t failed = ReceiveHeader(header, layout.receiveCode))
            return failed;
        const FrameHeader frame = FrameHeader::Decode(header);
        reply.length = reply.remaining = frame.bodyLength;
        // A maintenance read of type 3, for example, is answered by type 4.
        const bool ownType = frame.type == layout.requestType + 1;
        const bool rightLength = length.Accepts(reply.remaining) && reply.remaining >= layout.replyFixed;
        // With no earlier reply owed, a reply of this type is this request's own: a wrong length is
        // the peer's fault, not a late reply of another size.
        if (ownType && !rightLength && m_transport->Sync().unanswered == 0)
            return RefuseLength(reply, length.first);
        int32_t rc = WRONG_REPLY;
        if (ownType && rightLength)
        {
            if (const int32_t failed =
                    ReadPiece(reply.fixed.data(), layout.replyFixed, layout.receiveCode, reply))
                return Finish(failed, reply);
            // The code of the first differing echo is kept in rc and returned if this reply can't
            // be put down to an earlier request.
            if ((rc = CheckProbeEcho(layout, request.fixed, reply.fixed)) == 0)
                return 0;
        }
        // A late reply to an earlier request looks just like this: skip it once per such request.
        Finish(rc, reply);
        // With two replies owed, up to two mismatches are skipped; a third one returns its code.
        if (!SkipStaleReply())
            return rc;
    }
}

int32_t CProbeCommands::ReceiveHeader(uint8_t* header, int32_t failCode)
{
    uint32_t got = PROBE_HEADER_BYTES;
    LinkSyncState& sync = m_transport->Sync();
    if (!m_transport->Receive(header, got, m_timeoutMs))
    {
        // The reply may still come, after the next request has gone out.
        ++sync.unanswered;
        sync.unsure = true;
        return failCode;
    }
    // A partial header leaves the start of the next frame unknown, so the link is marked unsure.
    if (got == PROBE_HEADER_BYTES)
        return 0;
    sync.unsure = true;
    return WRONG_REPLY;
}

// Decides whether a mismatched reply, already dropped by Finish, settles a debt from an earlier
// timeout. True means read another header.
bool CProbeCommands::SkipStaleReply()
{
    LinkSyncState& sync = m_transport->Sync();
    // If dropping the body failed, the next bytes may lie in mid-frame and must not be read as a
    // header, even with replies still owed.
    if (sync.unanswered > 0 && !sync.unsure)
    {
        --sync.unanswered;
        return true;
    }
    // The reply to this request may still be on its way behind the one just dropped.
    sync.unsure = true;
    return false;
}

int32_t CProbeCommands::ReadPiece(uint8_t* buffer, uint32_t count, int32_t failCode, Reply& reply)
{
    // Reading past the body would eat into the next frame.
    if (count > reply.remaining)
        return WRONG_REPLY;
    uint32_t got = count;
    if (!m_transport->Receive(buffer, got, m_timeoutMs))
    {
        m_transport->Sync().unsure = true;
        // Zeroed so that a following Finish does not wait through another timeout for bytes that
        // already failed to come.
        reply.remaining = 0;
        return failCode;
    }
    reply.remaining -= std::min(got, reply.remaining);
    return got < count ? WRONG_REPLY : 0;
}

// Reads count bytes in steps of piece, or in one receive when piece is 0, stopping at the first
// failure. With a piece of 512, 1000 bytes arrive as 512 and 488; a count of 0 reads nothing and
// succeeds.
int32_t CProbeCommands::ReadData(uint8_t* buffer, uint32_t count, uint32_t piece, int32_t failCode,
                                 Reply& reply)
{
    if (piece == 0)
        piece = std::max<uint32_t>(count, 1);
    for (uint32_t at = 0; at < count; at += piece)
        if (const int32_t rc = ReadPiece(buffer + at, std::min(piece, count - at), failCode, reply))
            return rc;
    return 0;
}

// The body is not dropped here: the link itself is given up, with a text naming the reply type,
// the length received and the length expected. The expected value serves only that text.
int32_t CProbeCommands::RefuseLength(const Reply& reply, uint32_t expected)
{
    m_transport->CloseBadLink(WrongReplyLengthText(reply.layout->requestType + 1, reply.length, expected));
    return WRONG_REPLY;
}

// Passes code through unchanged even if dropping the rest fails, so a server status isn't hidden
// by a link problem; the unsure mark leaves that to the next command.
int32_t CProbeCommands::Finish(int32_t code, Reply& reply)
{
    if (reply.remaining > 0 && !DropBytes(reply.remaining))
        m_transport->Sync().unsure = true;
    reply.remaining = 0;
    return code;
}

bool CProbeCommands::DropBytes(uint32_t count)
{
    if (count > DROP_LIMIT)
        return false;
    while (count > 0)
    {
        uint32_t got = std::min<uint32_t>(count, SCRATCH_BYTES);
        // A receive that succeeds with no bytes counts as failure, since the loop would otherwise
        // make no progress.
        if (!m_transport->Receive(m_scratch.data(), got, m_timeoutMs) || got == 0)
            return false;
        count -= std::min(got, count);
    }
    return true;
}

// Must run before a request is sent: bytes discarded afterwards could belong to its reply.
void CProbeCommands::Resync()
{
    LinkSyncState& sync = m_transport->Sync();
    if (sync.InStep())
        return;
    sync.Discarded(m_transport->Discard());
}

// Drops owed replies unread, using only the body length from each header. The first one that fails
// to come ends the wait, so several lost replies don't each cost a full timeout.
void CProbeCommands::AwaitLateReplies()
{
    LinkSyncState& sync = m_transport->Sync();
    while (sync.unanswered > 0) // each pass drops a reply or ends the wait
    {
        uint8_t header[PROBE_HEADER_BYTES];
        uint32_t got = PROBE_HEADER_BYTES;
        const bool came = m_transport->Receive(header, got, m_timeoutMs);
        if (!came || !DropBytes(FrameHeader::Decode(header).bodyLength))
        {
            // What has not come by now is taken as lost; a part that did come is dropped.
            sync.unanswered = 0;
            // Set before Resync, which reads this state. If not a single byte came, the stream
            // still stands at a frame boundary; a partial header or an undropped body means it
            // doesn't.
            sync.unsure = came || got > 0;
            Resync();
            return;
        }
        --sync.unanswered;
    }
}

// Serves commands whose reply is a fixed header alone; the result is the link's error code or else
// the status word from the reply.
int32_t CProbeCommands::SimpleExchange(const Request& request, uint32_t replyLength)
{
    Reply reply;
    if (const int32_t rc = Exchange(request, {replyLength, replyLength}, reply))
        return rc;
    return Finish(GetReplyStatus(request.layout, reply.fixed), reply);
}

// Data is read before the status is looked at, so the buffer may be overwritten even when the
// result is nonzero. It must hold bytes, which the callers keep within 1 MiB so that the length
// sum can't wrap.
int32_t CProbeCommands::ReadExchange(const Request& request, uint8_t* data, uint32_t bytes, Reply& reply)
{
    const uint32_t length = request.layout.replyFixed + bytes;
    if (const int32_t rc = Exchange(request, {length, length}, reply))
        return rc;
    if (const int32_t rc = ReadData(data, bytes, 0, request.layout.receiveCode, reply))
        return Finish(rc, reply);
    return Finish(GetReplyStatus(request.layout, reply.fixed), reply);
}

int32_t CProbeCommands::MaintRead(const MaintRequest& r, uint8_t* data, uint32_t& timingA, uint32_t& timingB)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::MaintRead);
    const uint32_t bytes = DataBytes(r.wordCount, r.accessSize);
    // Refused before anything is sent, so the link state stays as it was.
    if (bytes == 0xFFFFFFFF)
        return WRONG_REPLY;
    const std::vector<uint8_t> fixed = EncodeMaintRead(r);
    Reply reply;
    const int32_t status = ReadExchange({layout, fixed}, data, bytes, reply);
    // The timing outputs are left untouched on any failure.
    if (status == 0)
        DecodeMaintTiming(reply.fixed, timingA, timingB);
    return status;
}

int32_t CProbeCommands::MaintWrite(const MaintRequest& r, const uint8_t* data)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::MaintWrite);
    const uint32_t bytes = DataBytes(r.wordCount, r.accessSize);
    if (bytes == 0xFFFFFFFF)
        return layout.sendCode;
    const std::vector<uint8_t> fixed = EncodeMaintWrite(r);
    return SimpleExchange({layout, fixed, {data, bytes}, 0, true}, layout.replyFixed);
}

int32_t CProbeCommands::DataRead(const DataRequest& r, uint8_t* data)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::Nread);
    if (r.byteCount > DROP_LIMIT)
        return WRONG_REPLY;
    const std::vector<uint8_t> fixed = EncodeDataRequest(r);
    Reply reply;
    // Two lengths are acceptable: for 256 bytes, the fixed header plus 256, or the fixed header
    // alone.
    if (const int32_t rc =
            Exchange({layout, fixed}, {layout.replyFixed + r.byteCount, layout.replyFixed}, reply))
        return rc;
    // A failed NREAD may come without its data; the rest of the body is dropped either way.
    if (const int32_t status = GetReplyStatus(layout, reply.fixed))
        return Finish(status, reply);
    if (reply.remaining != r.byteCount) // a success without its data
        return RefuseLength(reply, layout.replyFixed + r.byteCount);
    return Finish(ReadData(data, r.byteCount, 0, layout.receiveCode, reply), reply);
}

int32_t CProbeCommands::DataWrite(const DataRequest& r, const uint8_t* data)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::Write);
    if (r.byteCount > PROBE_MAX_DATA_BYTES) // longer than any request a server takes
        return layout.sendCode;
    const std::vector<uint8_t> fixed = EncodeDataRequest(r);
    return SimpleExchange({layout, fixed, {data, r.byteCount}}, layout.replyFixed);
}

int32_t CProbeCommands::MessageSend(const MessageSendRequest& r, const uint8_t* data)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::MessageSend);
    // The data length is totalBytes; packetBytes plays no part in how much is sent.
    if (r.totalBytes > PROBE_MAX_DATA_BYTES)
        return layout.sendCode;
    const std::vector<uint8_t> fixed = EncodeMessageSend(r);
    return SimpleExchange({layout, fixed, {data, r.totalBytes}}, layout.replyFixed);
}

int32_t CProbeCommands::DoorbellSend(const DoorbellSendRequest& r)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::DoorbellSend);
    const std::vector<uint8_t> fixed = EncodeDoorbellSend(r);
    return SimpleExchange({layout, fixed}, layout.replyFixed);
}

int32_t CProbeCommands::MessageGet(const QueueRequest& r, MessageGetReply& info, uint8_t* buffer,
                                   uint32_t bufferSize)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::MessageGet);
    const std::vector<uint8_t> fixed = EncodeQueueRequest(r);
    Reply reply;
    // The message size is known only once the header is decoded, so the exact length is checked
    // below.
    if (const int32_t rc = Exchange({layout, fixed}, {layout.replyFixed, 0, true}, reply))
        return rc;
    info = DecodeMessageGetReply(reply.fixed);
    // Only mode 1 brings message data; a flush must come with none, whatever its size field says.
    const uint32_t carried = r.mode == 1 ? info.size : 0;
    if (reply.remaining != carried)
        return RefuseLength(reply, layout.replyFixed + carried);
    if (info.status != 0)
        return Finish(info.status, reply);
    // The message is dropped from the link, but info is already filled, so the caller can see the
    // size that was needed.
    if (carried > bufferSize)
        return Finish(TW_ERR_MESSAGE_SIZE, reply);
    return Finish(ReadData(buffer, carried, MESSAGE_PIECE, TW_ERR_RECV_DATA_READ, reply), reply);
}

int32_t CProbeCommands::DoorbellGet(const QueueRequest& r, DoorbellGetReply& info)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::DoorbellGet);
    const std::vector<uint8_t> fixed = EncodeQueueRequest(r);
    Reply reply;
    if (const int32_t rc = Exchange({layout, fixed}, {layout.replyFixed, layout.replyFixed}, reply))
        return rc;
    info = DecodeDoorbellGetReply(reply.fixed);
    return Finish(info.status, reply);
}

// Clears records first, so a failed exchange leaves them empty, while a failure part way keeps
// those already decoded.
int32_t CProbeCommands::ErrorList(std::vector<RioErrorRecord>& records)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::ErrorList);
    records.clear();
    Reply reply;
    if (const int32_t rc = Exchange({layout, {}}, {layout.replyFixed, 0, true}, reply))
        return rc;
    const uint32_t count = DecodeErrorListBlock(reply.fixed).count;
    // The length follows from the record count.
    const uint64_t recordBytes = uint64_t{count} * RIO_ERROR_RECORD_BYTES;
    if (reply.remaining != recordBytes)
        return RefuseLength(
            reply, static_cast<uint32_t>(std::min<uint64_t>(layout.replyFixed + recordBytes, 0xFFFFFFFF)));
    uint8_t record[RIO_ERROR_RECORD_BYTES];
    for (uint32_t i = 0; i < count; ++i)
    {
        if (const int32_t rc = ReadPiece(record, RIO_ERROR_RECORD_BYTES, layout.receiveCode, reply))
            return Finish(rc, reply);
        records.push_back(DecodeErrorRecord(record));
    }
    // The status comes last, so records are delivered even when it is nonzero.
    return Finish(GetReplyStatus(layout, reply.fixed), reply);
}

int32_t CProbeCommands::MemoryRead(const MemoryRequest& r, uint8_t* data)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::MemoryRead);
    const uint32_t bytes = DataBytes(r.count, r.elementSize);
    if (bytes == 0xFFFFFFFF)
        return WRONG_REPLY;
    const std::vector<uint8_t> fixed = EncodeMemoryRequest(r);
    Reply reply;
    return ReadExchange({layout, fixed}, data, bytes, reply);
}

int32_t CProbeCommands::MemoryWrite(const MemoryRequest& r, const uint8_t* data)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::MemoryWrite);
    const uint32_t bytes = DataBytes(r.count, r.elementSize);
    if (bytes == 0xFFFFFFFF)
        return layout.sendCode;
    const std::vector<uint8_t> fixed = EncodeMemoryRequest(r);
    return SimpleExchange({layout, fixed, {data, bytes}}, layout.replyFixed);
}

int32_t CProbeCommands::FlashRead(const FlashRequest& r, uint8_t* data)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::FlashRead);
    if (r.byteCount > DROP_LIMIT)
        return WRONG_REPLY;
    const std::vector<uint8_t> fixed = EncodeFlashRequest(r);
    Reply reply;
    return ReadExchange({layout, fixed}, data, r.byteCount, reply);
}

int32_t CProbeCommands::FlashWrite(const FlashRequest& r, const uint8_t* data)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::FlashWrite);
    if (r.byteCount > PROBE_MAX_DATA_BYTES)
        return layout.sendCode;
    const std::vector<uint8_t> fixed = EncodeFlashRequest(r);
    // Flash data goes out in 512-byte sends, unlike the other writes.
    return SimpleExchange({layout, fixed, {data, r.byteCount}, FLASH_PIECE}, layout.replyFixed);
}

// The caller supplies the encoded body, which must be exactly the layout's fixed size. A result of
// 0 says that a matching reply came, not what it reports: its fixed bytes are handed back
// undecoded. On failure reply is unchanged.
int32_t CProbeCommands::DataGeneration(std::span<const uint8_t> request, std::vector<uint8_t>& reply)
{
    const ProbeOpLayout& layout = GetProbeLayout(ProbeOp::DataGen);
    if (request.size() != layout.requestFixed)
        return TW_ERR_INVALID_PARAMETER;
    Reply r;
    if (const int32_t rc = Exchange({layout, request}, {layout.replyFixed, layout.replyFixed}, r))
        return rc;
    reply = r.fixed;
    return Finish(0, r);
}
