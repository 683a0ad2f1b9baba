#pragma once

#include <cstddef>
#include <cstdint>

// Message types of the probe protocol. The reply to a request is always the request type + 1.
enum ProbeMessageType : uint32_t
{
    MSG_MAINT_READ = 0x03,
    MSG_MAINT_READ_REPLY = 0x04,
    MSG_MAINT_WRITE = 0x05,
    MSG_MAINT_WRITE_REPLY = 0x06,
    MSG_DISCONNECT = 0x07,
    MSG_SERVER_INFO = 0x09,
    MSG_SERVER_INFO_REPLY = 0x0A,
    MSG_DATA_GENERATION = 0x0B,
    MSG_DATA_GENERATION_REPLY = 0x0C,
    MSG_NREAD = 0x0F,
    MSG_NREAD_REPLY = 0x10,
    MSG_NWRITE = 0x11,
    MSG_NWRITE_REPLY = 0x12,
    MSG_RIO_ERROR_LIST = 0x13,
    MSG_RIO_ERROR_LIST_REPLY = 0x14,
    MSG_MESSAGE_SEND = 0x15,
    MSG_MESSAGE_SEND_REPLY = 0x16,
    MSG_DOORBELL_SEND = 0x17,
    MSG_DOORBELL_SEND_REPLY = 0x18,
    MSG_MESSAGE_GET = 0x19,
    MSG_MESSAGE_GET_REPLY = 0x1A,
    MSG_DOORBELL_GET = 0x1B,
    MSG_DOORBELL_GET_REPLY = 0x1C,
    MSG_MEMORY_READ = 0x1D,
    MSG_MEMORY_READ_REPLY = 0x1E,
    MSG_MEMORY_WRITE = 0x1F,
    MSG_MEMORY_WRITE_REPLY = 0x20,
    MSG_SERVER_CAPS = 0x21,
    MSG_SERVER_CAPS_REPLY = 0x22,
    MSG_FLASH_READ = 0x23,
    MSG_FLASH_READ_REPLY = 0x24,
    MSG_FLASH_WRITE = 0x25,
    MSG_FLASH_WRITE_REPLY = 0x26,
};

// Fixed body parts, in the pieces the client writes and reads them (a UDP server answers piece by piece).
constexpr size_t kMaintReadRequestSize = 36;
constexpr size_t kMaintReadReplyHeaderSize = 48;
constexpr size_t kMaintWriteRequestFixedSize = 32;
constexpr size_t kMaintWriteReplySize = 36;
constexpr size_t kServerCapsRecordSize = 128;

// Destination ID that, with hop count 0, addresses the host's own device; never masked.
constexpr uint32_t kHostDestinationId = 0xFFFFFFFF;
