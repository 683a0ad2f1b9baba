#pragma once

#include "FrameHeader.h"

#include <cstddef>
#include <cstdint>

class CProbeConnection;
struct ServerInfoRecord;

// The request/reply exchanges with a probe's server over TCP, UDP or a serial line. A request goes out
// as header, fixed part and data, each its own Send; a reply is read as an 8-byte header and then in
// the pieces the server cuts it into, the same on every link (a UDP datagram is one piece).
class CProbeProtocol
{
public:
    static constexpr int32_t kReplyTimeoutSeconds = 10;

    explicit CProbeProtocol(CProbeConnection& connection);

    // Each read of a reply may take up to this long (tests shorten it).
    void SetReplyTimeout(int32_t seconds, int32_t microseconds);

    // Asks the server who it is and, when its interface is new enough, what it can do (mask 0 when it
    // cannot say). 0 or a negative status.
    int32_t GetServerInfo(ServerInfoRecord& info, uint32_t& capabilityMask);

    enum class ReadResult
    {
        OK,
        SHORT,     // the piece ended before count bytes (a serial frame shorter than announced)
        FAILED,    // the link reported a failure (already shown to the user)
        TIMED_OUT, // nothing came in time
        REFUSED,   // the reply broke its layout; the link has been closed
    };

    // Building blocks of an exchange. SendHeader starts a request; when the link may be out of step
    // (a reply that timed out, on this or any other exchange of the connection) it first drops
    // whatever has arrived.
    bool SendHeader(uint32_t type, uint32_t bodyLength);
    bool SendPiece(const uint8_t* bytes, size_t count);
    ReadResult ReadPiece(uint8_t* buffer, size_t count);
    // Reads a reply header; OK only when its type is expectedType. A reply of another type is
    // dropped, and skipped when an earlier request still owes its reply.
    ReadResult ReadReplyHeader(uint32_t expectedType, FrameHeader& header);
    // Reads and drops length bytes of a body the client does not want, so the next exchange starts
    // at a frame boundary.
    void DrainBody(uint32_t length);

private:
    int32_t GetCapabilityMask(uint32_t& mask);
    // Reads the reply of type that carries exactly one record of size bytes. The reply as a whole
    // must come within one reply time-out, not only each piece of it; a reply announcing any other
    // body length is refused and the link closed.
    ReadResult ReadRecord(uint32_t type, uint8_t* record, uint32_t size);

    CProbeConnection& m_connection;
    int32_t m_timeoutSeconds = kReplyTimeoutSeconds;
    int32_t m_timeoutMicroseconds = 0;
};
