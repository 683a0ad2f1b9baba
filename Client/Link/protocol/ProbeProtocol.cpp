#include "ProbeProtocol.h"

#include "ByteOrder.h"
#include "ProbeConnection.h"
#include "ProbeMessageType.h"
#include "ReplyLengthText.h"
#include "ServerCaps.h"
#include "ServerInfoRecord.h"
#include "StatusCodes.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
int32_t ReadFailureCode(CProbeProtocol::ReadResult result)
{
    return result == CProbeProtocol::ReadResult::SHORT || result == CProbeProtocol::ReadResult::REFUSED
               ? TW_ERR_INCORRECT_RESPONSE
               : TW_ERR_RECV_IDENT;
}

// Bounds every read on the connection while it lives.
class CReplyDeadline
{
public:
    CReplyDeadline(CProbeConnection& connection, int32_t seconds, int32_t microseconds)
        : m_connection(connection)
    {
        m_connection.SetReplyDeadline(std::chrono::steady_clock::now() + std::chrono::seconds(seconds) +
                                      std::chrono::microseconds(microseconds));
    }
    ~CReplyDeadline() { m_connection.ClearReplyDeadline(); }
    CReplyDeadline(const CReplyDeadline&) = delete;
    CReplyDeadline& operator=(const CReplyDeadline&) = delete;

private:
    CProbeConnection& m_connection;
};
} // namespace

CProbeProtocol::CProbeProtocol(CProbeConnection& connection) : m_connection(connection) {}

void CProbeProtocol::SetReplyTimeout(int32_t seconds, int32_t microseconds)
{
    m_timeoutSeconds = seconds;
    m_timeoutMicroseconds = microseconds;
}

bool CProbeProtocol::SendHeader(uint32_t type, uint32_t bodyLength)
{
    LinkSyncState& sync = m_connection.Sync();
    if (!sync.InStep())
        sync.Discarded(m_connection.DiscardPendingInput());
    const auto header = FrameHeader{type, bodyLength}.Encode();
    return SendPiece(header.data(), header.size());
}

bool CProbeProtocol::SendPiece(const uint8_t* bytes, size_t count)
{
    return m_connection.Send(bytes, static_cast<uint32_t>(count));
}

CProbeProtocol::ReadResult CProbeProtocol::ReadPiece(uint8_t* buffer, size_t count)
{
    uint32_t got = static_cast<uint32_t>(count);
    if (m_connection.Receive(buffer, got, m_timeoutSeconds, m_timeoutMicroseconds))
        return got == count ? ReadResult::OK : ReadResult::SHORT;
    if (!m_connection.LastReceiveTimedOut())
        return ReadResult::FAILED;
    m_connection.Sync().unsure = true;
    return ReadResult::TIMED_OUT;
}

CProbeProtocol::ReadResult CProbeProtocol::ReadReplyHeader(uint32_t expectedType, FrameHeader& header)
{
    LinkSyncState& sync = m_connection.Sync();
    for (;;)
    {
        uint8_t bytes[FrameHeader::kSize];
        const ReadResult result = ReadPiece(bytes, sizeof bytes);
        if (result == ReadResult::TIMED_OUT)
            ++sync.unanswered;
        if (result != ReadResult::OK)
            return result;
        header = FrameHeader::Decode(bytes);
        if (header.type == expectedType)
            return ReadResult::OK;
        DrainBody(header.bodyLength);
        // A late reply to an earlier request: skip it once per such request.
        if (sync.unanswered == 0 || sync.unsure)
        {
            sync.unsure = true; // the reply to this request may follow the one just dropped
            return ReadResult::SHORT;
        }
        --sync.unanswered;
    }
}

void CProbeProtocol::DrainBody(uint32_t length)
{
    // A length beyond any real frame means the stream is lost anyway; reading it would only wait.
    if (length > FrameHeader::kMaxBodyLength)
    {
        m_connection.Sync().unsure = true;
        return;
    }
    std::vector<uint8_t> sink(std::min<uint32_t>(length, 0x10000));
    while (length > 0)
    {
        const uint32_t piece = std::min<uint32_t>(length, static_cast<uint32_t>(sink.size()));
        uint32_t got = piece;
        if (!m_connection.Receive(sink.data(), got, m_timeoutSeconds, m_timeoutMicroseconds) || got == 0)
        {
            // The rest may still come, and must not be read as the next reply.
            m_connection.Sync().unsure = true;
            return;
        }
        length -= got;
    }
}

CProbeProtocol::ReadResult CProbeProtocol::ReadRecord(uint32_t type, uint8_t* record, uint32_t size)
{
    // XXX a departure from the per-piece wait alone: a peer sending a byte just inside each wait would
    // otherwise hold the window (and the bus service) for as long as it likes.
    const CReplyDeadline whole(m_connection, m_timeoutSeconds, m_timeoutMicroseconds);
    FrameHeader header;
    const ReadResult result = ReadReplyHeader(type, header);
    if (result != ReadResult::OK)
        return result;
    if (header.bodyLength != size)
    {
        m_connection.CloseBadLink(WrongReplyLengthText(type, header.bodyLength, size));
        return ReadResult::REFUSED;
    }
    // Only a reply that never started counts as a silent time-out; one that stopped halfway failed.
    const ReadResult body = ReadPiece(record, size);
    return body == ReadResult::TIMED_OUT ? ReadResult::FAILED : body;
}

int32_t CProbeProtocol::GetServerInfo(ServerInfoRecord& info, uint32_t& capabilityMask)
{
    capabilityMask = 0;
    if (!m_connection.IsConnected())
        return TW_ERR_SOCKET_INVALID;
    if (!SendHeader(MSG_SERVER_INFO, 0))
        return TW_ERR_SEND_IDENT;
    uint8_t record[ServerInfoRecord::kSize];
    const ReadResult result = ReadRecord(MSG_SERVER_INFO_REPLY, record, sizeof record);
    if (result != ReadResult::OK)
        return ReadFailureCode(result);
    info = ServerInfoRecord::Decode(record);
    if (info.interfaceVersion < CServerCaps::kFirstCapsVersion)
        return 0;
    return GetCapabilityMask(capabilityMask);
}

int32_t CProbeProtocol::GetCapabilityMask(uint32_t& mask)
{
    if (!SendHeader(MSG_SERVER_CAPS, 0))
        return TW_ERR_SEND_IDENT;
    uint8_t record[kServerCapsRecordSize];
    const ReadResult result = ReadRecord(MSG_SERVER_CAPS_REPLY, record, sizeof record);
    // A server that does not know the request stays silent: it has no capabilities to offer.
    if (result == ReadResult::TIMED_OUT)
        return 0;
    if (result != ReadResult::OK)
        return ReadFailureCode(result);
    mask = LoadBe32(record);
    return 0;
}
