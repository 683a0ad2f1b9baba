#include "ProbeProtocol.h"

#include "ByteOrder.h"
#include "ProbeConnection.h"
#include "ProbeMessageType.h"
#include "ServerCaps.h"
#include "ServerInfoRecord.h"
#include "StatusCodes.h"

#include <algorithm>
#include <vector>

namespace
{
int32_t ReadFailureCode(CProbeProtocol::ReadResult result)
{
    return result == CProbeProtocol::ReadResult::SHORT ? TW_ERR_INCORRECT_RESPONSE : TW_ERR_RECV_IDENT;
}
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

void CProbeProtocol::DrainSurplus(const FrameHeader& header, uint32_t taken)
{
    if (header.bodyLength > taken)
        DrainBody(header.bodyLength - taken);
}

int32_t CProbeProtocol::GetServerInfo(ServerInfoRecord& info, uint32_t& capabilityMask)
{
    capabilityMask = 0;
    if (!m_connection.IsConnected())
        return TW_ERR_SOCKET_INVALID;
    if (!SendHeader(MSG_SERVER_INFO, 0))
        return TW_ERR_SEND_IDENT;
    FrameHeader header;
    ReadResult result = ReadReplyHeader(MSG_SERVER_INFO_REPLY, header);
    if (result != ReadResult::OK)
        return ReadFailureCode(result);
    // The body length is not checked: the record is taken, and whatever follows it is dropped.
    uint8_t record[ServerInfoRecord::kSize];
    result = ReadPiece(record, sizeof record);
    if (result != ReadResult::OK)
        return ReadFailureCode(result);
    DrainSurplus(header, sizeof record);
    info = ServerInfoRecord::Decode(record);
    if (info.interfaceVersion < CServerCaps::kFirstCapsVersion)
        return 0;
    return GetCapabilityMask(capabilityMask);
}

int32_t CProbeProtocol::GetCapabilityMask(uint32_t& mask)
{
    if (!SendHeader(MSG_SERVER_CAPS, 0))
        return TW_ERR_SEND_IDENT;
    FrameHeader header;
    ReadResult result = ReadReplyHeader(MSG_SERVER_CAPS_REPLY, header);
    // A server that does not know the request stays silent: it has no capabilities to offer.
    if (result == ReadResult::TIMED_OUT)
        return 0;
    if (result != ReadResult::OK)
        return ReadFailureCode(result);
    uint8_t record[kServerCapsRecordSize];
    result = ReadPiece(record, sizeof record);
    if (result != ReadResult::OK)
        return ReadFailureCode(result);
    DrainSurplus(header, sizeof record);
    mask = LoadBe32(record);
    return 0;
}
