#pragma once

#include "FrameHeader.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The request and reply layouts of the probe protocol, declared once: the command layer, the simulated
// probe and the tests all read them from here. Every integer on the wire is big-endian.

constexpr uint32_t PROBE_HEADER_BYTES = FrameHeader::kSize;
// The most data one request or reply carries: the command layer sends and reads no more.
constexpr uint32_t PROBE_MAX_DATA_BYTES = 1u << 20;
// The longest request body: the largest fixed part (a maintenance read's 36 bytes) and the most data.
constexpr uint32_t PROBE_MAX_REQUEST_BODY = 36 + PROBE_MAX_DATA_BYTES;

enum class ProbeOp : uint8_t
{
    MaintRead,
    MaintWrite,
    Nread,
    Write,
    ErrorList,
    MessageSend,
    DoorbellSend,
    MessageGet,
    DoorbellGet,
    MemoryRead,
    MemoryWrite,
    FlashRead,
    FlashWrite,
    ServerInfo,
    ServerCaps,
    DataGen,
    Disconnect,
};

// One echoed field of a reply: the bytes at offset must repeat the request's; a mismatch gives code.
struct ProbeEchoField
{
    uint8_t offset;
    uint8_t size;
    int32_t code;
};

struct ProbeOpLayout
{
    ProbeOp op;
    uint32_t requestType;               // the reply is requestType + 1
    uint32_t requestFixed;              // fixed request body, before any data
    uint32_t replyFixed;                // fixed reply header, before any data
    uint32_t echoBytes;                 // leading request bytes a server copies into its reply
    uint32_t statusOffset;              // of the signed status word in the fixed reply header
    int32_t sendCode;                   // returned when a send fails
    int32_t receiveCode;                // returned when the reply does not come
    std::array<ProbeEchoField, 5> echo; // checked echoes; size 0 ends the list
};

const ProbeOpLayout& GetProbeLayout(ProbeOp op);
// The layout whose request carries type, or nullptr.
const ProbeOpLayout* FindProbeLayout(uint32_t requestType);

// 0 when every echoed field of reply matches request, else the code of the first that differs.
int32_t CheckProbeEcho(const ProbeOpLayout& layout, std::span<const uint8_t> request,
                       std::span<const uint8_t> reply);
int32_t GetReplyStatus(const ProbeOpLayout& layout, std::span<const uint8_t> reply);

std::array<uint8_t, PROBE_HEADER_BYTES> EncodeProbeHeader(uint32_t type, uint32_t bodyLength);

// Destination IDs go masked to the ID size, except 0xFFFFFFFF (the host's own device).
uint32_t MaskDestId(uint32_t destId, bool largeIds);

struct RioAddressing
{
    uint8_t localPort = 0;
    uint8_t largeIds = 0;
    uint32_t destId = 0; // as sent (masked)
};

// Maintenance read (type 3) and write (type 5); the write has no timed flag or reference time.
struct MaintRequest
{
    RioAddressing addr;
    uint8_t hopCount = 0;
    uint8_t timed = 0;
    uint32_t referenceTime = 0;
    uint32_t offset = 0;
    uint32_t wordCount = 0;
    uint32_t accessSize = 4;
    uint32_t stride = 4;
    uint32_t priority = 0;
};

// NREAD (type 0x0F) and the writes (type 0x11): transfer type 0 SWRITE, 1 NWRITE, 2 NWRITE_R.
struct DataRequest
{
    RioAddressing addr;
    uint32_t transferType = 0;
    uint32_t priority = 0;
    uint32_t addressHigh = 0;
    uint32_t addressLow = 0;
    uint32_t byteCount = 0;
};

struct MessageSendRequest
{
    uint8_t localPort = 0;
    uint8_t largeIds = 0;
    uint32_t multiPacket = 0;
    uint32_t destId = 0;
    uint32_t priority = 0;
    uint32_t mailbox = 0;
    uint32_t packetBytes = 0;
    uint32_t totalBytes = 0;
};

struct DoorbellSendRequest
{
    RioAddressing addr;
    uint32_t priority = 0;
    uint16_t info = 0;
};

// Message and doorbell get: mode 1 fetches the next entry, 2 flushes the queue.
struct QueueRequest
{
    uint32_t queue = 0;
    uint32_t mode = 1;
};

struct MessageGetReply
{
    uint8_t largeIds = 0;
    uint8_t overflow = 0;
    uint32_t sourceId = 0;
    uint32_t priority = 0;
    uint32_t mailbox = 0;
    uint32_t size = 0;
    int32_t status = 0;
};

struct DoorbellGetReply
{
    uint8_t largeIds = 0;
    uint8_t overflow = 0;
    uint16_t info = 0;
    int32_t status = 0;
};

// Probe memory (types 0x1D, 0x1F): count elements of elementSize bytes.
struct MemoryRequest
{
    uint32_t addressHigh = 0;
    uint32_t addressLow = 0;
    uint32_t count = 0;
    uint32_t elementSize = 1;
};

// Probe flash (types 0x23, 0x25).
struct FlashRequest
{
    uint32_t addressHigh = 0;
    uint32_t addressLow = 0;
    uint32_t byteCount = 0;
};

constexpr uint32_t RIO_ERROR_RECORD_BYTES = 132;
constexpr uint32_t RIO_ERROR_TEXT_BYTES = 128;

// The block that opens an error-list reply: how many records follow, and the status.
struct RioErrorListBlock
{
    uint32_t count = 0;
    int32_t status = 0;
};

struct RioErrorRecord
{
    uint32_t code = 0;
    std::string text;
};

// Fixed request bodies; the decoders (used by the simulated probe) need exactly the fixed size.
std::vector<uint8_t> EncodeMaintRead(const MaintRequest& r);
std::vector<uint8_t> EncodeMaintWrite(const MaintRequest& r);
bool DecodeMaintRead(std::span<const uint8_t> body, MaintRequest& r);
bool DecodeMaintWrite(std::span<const uint8_t> body, MaintRequest& r);
std::vector<uint8_t> EncodeDataRequest(const DataRequest& r);
bool DecodeDataRequest(std::span<const uint8_t> body, DataRequest& r);
std::vector<uint8_t> EncodeMessageSend(const MessageSendRequest& r);
bool DecodeMessageSend(std::span<const uint8_t> body, MessageSendRequest& r);
std::vector<uint8_t> EncodeDoorbellSend(const DoorbellSendRequest& r);
bool DecodeDoorbellSend(std::span<const uint8_t> body, DoorbellSendRequest& r);
std::vector<uint8_t> EncodeQueueRequest(const QueueRequest& r);
bool DecodeQueueRequest(std::span<const uint8_t> body, QueueRequest& r);
std::vector<uint8_t> EncodeMemoryRequest(const MemoryRequest& r);
bool DecodeMemoryRequest(std::span<const uint8_t> body, MemoryRequest& r);
std::vector<uint8_t> EncodeFlashRequest(const FlashRequest& r);
bool DecodeFlashRequest(std::span<const uint8_t> body, FlashRequest& r);

// Reply headers the client reads fields from (the rest are echoes and status, see the layouts). A
// reply shorter than its layout decodes as zeros.
void DecodeMaintTiming(std::span<const uint8_t> reply, uint32_t& timingA, uint32_t& timingB);
std::vector<uint8_t> EncodeMessageGetReply(const MessageGetReply& r);
MessageGetReply DecodeMessageGetReply(std::span<const uint8_t> reply);
std::vector<uint8_t> EncodeDoorbellGetReply(const DoorbellGetReply& r);
DoorbellGetReply DecodeDoorbellGetReply(std::span<const uint8_t> reply);
std::vector<uint8_t> EncodeErrorListBlock(const RioErrorListBlock& r);
RioErrorListBlock DecodeErrorListBlock(std::span<const uint8_t> block);
std::vector<uint8_t> EncodeErrorRecord(const RioErrorRecord& r);
// The text stops at the first NUL, after 128 bytes or at the end of record, whichever comes first.
RioErrorRecord DecodeErrorRecord(std::span<const uint8_t> record);

// A reply header as a server builds it: the echoed request bytes, zero elsewhere, and the status.
std::vector<uint8_t> BuildEchoReply(const ProbeOpLayout& layout, std::span<const uint8_t> request,
                                    int32_t status);
