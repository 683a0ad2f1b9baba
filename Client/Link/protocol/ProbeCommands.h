#pragma once

#include "ProbeCodec.h"
#include "ProbeTransport.h"

#include <cstdint>
#include <span>
#include <vector>

// The command layer: one request/reply exchange per call over a transport. Returns 0, the reply's
// own status, or the codes of the operation's layout (-11 link down, -15 wrong reply, -18 echo
// mismatch, the send and receive codes).
//
// The protocol has no transaction IDs, so the layer keeps the stream in step itself: after a wrong
// reply it reads and drops the rest of the announced body, and after a reply that did not come in
// time (or a wrong one, behind which the right one may follow) it drops whatever has arrived before
// sending the next request; a reply that still arrives late and does not match the request is
// skipped, and before a request whose reply carries no echo the late replies are awaited and dropped.
// Whether the link is in step is kept by the transport, so every command object on the same link
// shares it. A reply of the right type whose body length its layout does not allow is refused (-15)
// and the link closed: the stream cannot be kept in step with such a peer.
class CProbeCommands
{
public:
    static constexpr uint32_t DEFAULT_REPLY_TIMEOUT_MS = 10000;

    explicit CProbeCommands(CProbeTransport* transport = nullptr);

    void SetTransport(CProbeTransport* transport) { m_transport = transport; }
    void SetReplyTimeoutMs(uint32_t ms) { m_timeoutMs = ms; }
    uint32_t ReplyTimeoutMs() const { return m_timeoutMs; }

    // data holds wordCount x accessSize bytes in wire order.
    int32_t MaintRead(const MaintRequest& r, uint8_t* data, uint32_t& timingA, uint32_t& timingB);
    int32_t MaintWrite(const MaintRequest& r, const uint8_t* data);
    int32_t DataRead(const DataRequest& r, uint8_t* data);
    int32_t DataWrite(const DataRequest& r, const uint8_t* data);
    int32_t MessageSend(const MessageSendRequest& r, const uint8_t* data);
    int32_t DoorbellSend(const DoorbellSendRequest& r);
    // A message larger than bufferSize is refused with -21 and dropped from the stream.
    int32_t MessageGet(const QueueRequest& r, MessageGetReply& info, uint8_t* buffer, uint32_t bufferSize);
    int32_t DoorbellGet(const QueueRequest& r, DoorbellGetReply& info);
    int32_t ErrorList(std::vector<RioErrorRecord>& records);
    int32_t MemoryRead(const MemoryRequest& r, uint8_t* data);
    int32_t MemoryWrite(const MemoryRequest& r, const uint8_t* data);
    int32_t FlashRead(const FlashRequest& r, uint8_t* data);
    int32_t FlashWrite(const FlashRequest& r, const uint8_t* data);
    // One traffic-generator exchange: the 212-byte request out, the 228-byte reply into reply. The
    // reply's own status (at 212) is the caller's to read.
    int32_t DataGeneration(std::span<const uint8_t> request, std::vector<uint8_t>& reply);

private:
    // Which reply body lengths are right: exactly one of two values, or at least the first.
    struct LengthRule
    {
        uint32_t first;
        uint32_t second;
        bool atLeast = false;
        bool Accepts(uint32_t length) const
        {
            return atLeast ? length >= first : length == first || length == second;
        }
    };

    // The reply being read: its fixed header and how much of its body is still unread.
    struct Reply
    {
        const ProbeOpLayout* layout = nullptr;
        std::vector<uint8_t> fixed;
        uint32_t length = 0; // the body length the header announced
        uint32_t remaining = 0;
    };

    struct Request
    {
        const ProbeOpLayout& layout;
        std::span<const uint8_t> fixed;
        std::span<const uint8_t> data = {};
        uint32_t dataPiece = 0;  // most bytes per data send; 0 = all at once
        bool joinHeader = false; // header and fixed part in one send
    };

    int32_t Exchange(const Request& request, LengthRule length, Reply& reply);
    int32_t SendRequest(const Request& request);
    int32_t ReadReplyHeader(const Request& request, LengthRule length, Reply& reply);
    // Reads a reply's 8 header bytes: 0, failCode when none came in time, or -15 when too few did.
    int32_t ReceiveHeader(uint8_t* header, int32_t failCode);
    int32_t ReadPiece(uint8_t* buffer, uint32_t count, int32_t failCode, Reply& reply);
    int32_t ReadData(uint8_t* buffer, uint32_t count, uint32_t piece, int32_t failCode, Reply& reply);
    // Refuses a reply whose announced length is not expected and closes the link; returns -15.
    int32_t RefuseLength(const Reply& reply, uint32_t expected);
    // Ends an exchange: drops what is left of the reply, then returns code.
    int32_t Finish(int32_t code, Reply& reply);
    bool DropBytes(uint32_t count);
    void Resync();
    // A reply without echoes cannot be told from a late one of the same kind: before such a request
    // the replies still owed are awaited (one reply time-out) and dropped; those that do not come by
    // then are taken as lost.
    void AwaitLateReplies();
    // After a reply that did not match: skips it when an earlier request still owes its reply (true),
    // else leaves the link marked out of step (false).
    bool SkipStaleReply();
    int32_t SimpleExchange(const Request& request, uint32_t replyLength);
    // An exchange whose reply carries exactly bytes of data after its fixed header, read into data.
    int32_t ReadExchange(const Request& request, uint8_t* data, uint32_t bytes, Reply& reply);

    CProbeTransport* m_transport;
    uint32_t m_timeoutMs = DEFAULT_REPLY_TIMEOUT_MS;
    std::vector<uint8_t> m_scratch;
};
