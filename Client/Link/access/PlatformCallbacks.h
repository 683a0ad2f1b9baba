#pragma once

#include <cstdint>

class CRioHal;
struct TWFM_PlatformCallbacks;

// The bridge back from the fabric framework: the framework reaches the target only through these.
// Each works on the target-access object registered by PlatformSetHal (the context argument, which the
// framework's callback table carries, is not used) and returns the application's status: the
// framework turns it into its own with AppStatusToFrameworkStatus, keeping the link's code for the
// caller. A priority other than 0 to 2 or a word size other than 1, 2 or 4 is refused without any
// access as an invalid parameter (framework -10).
void PlatformSetHal(CRioHal* hal);
int32_t PlatformReset(void* context = nullptr);

int32_t PlatformMaintRead(void* context, uint8_t localPort, uint32_t destId, uint8_t hopCount,
                          uint32_t offset, uint32_t* data, uint32_t wordCount, uint32_t wordSize,
                          uint32_t stride, uint32_t largeIds, uint32_t priority);
int32_t PlatformMaintWrite(void* context, uint8_t localPort, uint32_t destId, uint8_t hopCount,
                           uint32_t offset, const uint32_t* data, uint32_t wordCount, uint32_t wordSize,
                           uint32_t stride, uint32_t largeIds, uint32_t priority);
int32_t PlatformNread(void* context, uint8_t localPort, uint32_t destId, uint32_t addressHigh,
                      uint32_t addressLow, uint32_t transferType, uint32_t priority, uint8_t* buffer,
                      uint32_t byteCount, uint32_t largeIds);
int32_t PlatformNwrite(void* context, uint8_t localPort, uint32_t destId, uint32_t addressHigh,
                       uint32_t addressLow, uint32_t transferType, uint32_t priority, const uint8_t* data,
                       uint32_t byteCount, uint32_t largeIds);
int32_t PlatformMessageSend(void* context, uint8_t localPort, uint32_t destId, uint32_t priority,
                            uint32_t multiPacket, uint32_t mailbox, const uint8_t* data, uint32_t packetBytes,
                            uint32_t totalBytes);
// buffer must hold the largest RapidIO message (PLATFORM_MESSAGE_BYTES).
int32_t PlatformMessageGet(void* context, uint32_t queue, uint32_t* overflow, uint32_t* third,
                           uint32_t* priority, uint32_t* mailbox, uint32_t* size, uint32_t* largeIds,
                           uint8_t* buffer);
int32_t PlatformMessageFlush(void* context, uint32_t queue);
int32_t PlatformDoorbellSend(void* context, uint8_t localPort, uint32_t destId, uint32_t priority,
                             uint16_t info);
int32_t PlatformDoorbellGet(void* context, uint32_t queue, uint32_t* overflow, uint32_t* largeIds,
                            uint16_t* info);
int32_t PlatformDoorbellFlush(void* context, uint32_t queue);
int32_t PlatformMemoryRead(void* context, uint32_t addressHigh, uint32_t addressLow, uint32_t count,
                           uint32_t elementSize, void* buffer);
int32_t PlatformMemoryWrite(void* context, uint32_t addressHigh, uint32_t addressLow, uint32_t count,
                            uint32_t elementSize, const void* data);
// Copies at most size - 1 characters and always terminates the buffer.
int32_t PlatformGetRioErrorText(void* context, char* buffer, uint32_t size);
// Writes the text to the debug log under category 5.
void PlatformDebugPrint(void* context, const char* text);

// The table of these callbacks that the framework is given, with the status translation into its codes.
const TWFM_PlatformCallbacks& PlatformCallbackTable();

// A RapidIO message is at most 16 packets of 256 bytes.
constexpr uint32_t PLATFORM_MESSAGE_BYTES = 4096;
