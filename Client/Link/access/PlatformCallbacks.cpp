/*
 * Lets the fabric framework call into the target-access object: the framework holds the table at
 * the end, whose entries check their arguments and forward to the registered CRioHal. CRioHal
 * registers itself while it is constructed and PlatformReset takes it out again, so a call that
 * needs it outside that span is answered with TW_ERR_SOCKET_INVALID. Calls that send at a priority
 * pass Admit first. Those that carry an ID-size argument then set the shared large-ID flag, which
 * the forwarded call reads when it builds its addressing.
 */
#include "PlatformCallbacks.h"

#include "DebugLog.h"
#include "FrameworkPlatform.h"
#include "FrameworkStatus.h"
#include "RioHal.h"
#include "StatusCodes.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Not owned: the code behind CRioHal::GetInstance keeps the object alive. It may be null, so each
// forwarder must test it before use, either itself or through Admit.
CRioHal* g_hal = nullptr;

bool PriorityOk(uint32_t priority)
{
    // The argument is unsigned, so the one upper bound is enough: a -1 passed in arrives as
    // 0xFFFFFFFF and is refused.
    return priority <= 2;
}

// 0 when a call that sends at a priority may go ahead.
int32_t Admit(uint32_t priority)
{
    // Tested before the priority, so a call with both faults reports the missing object.
    if (g_hal == nullptr)
        return TW_ERR_SOCKET_INVALID;
    return PriorityOk(priority) ? 0 : TW_ERR_INVALID_PARAMETER;
}

// A flag of 0 or 1 sets the framework's large-ID flag; any other value leaves it as it is.
void TakeLargeIdFlag(uint32_t largeIds)
{
    // Must run after Admit, because it uses g_hal unchecked, and before the transfer, which takes
    // its ID size from this flag. The setting outlives the call: message and doorbell sends have
    // no such argument and use whatever was set last.
    if (largeIds <= 1)
        g_hal->SetUseLongDestIDs(largeIds == 1);
}

// Lets the framework pass null for an output it does not want.
template <typename T>
void Put(T* out, T value)
{
    if (out != nullptr)
        *out = value;
}
} // namespace

void PlatformSetHal(CRioHal* hal)
{
    g_hal = hal;
}

int32_t PlatformReset(void*)
{
    // CRioHal::ReleaseInstance comes here too, so that the framework cannot go on using an object
    // that has been retired.
    g_hal = nullptr;
    return 0;
}

int32_t PlatformMaintRead(void*, uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t offset,
                          uint32_t* data, uint32_t wordCount, uint32_t wordSize, uint32_t stride,
                          uint32_t largeIds, uint32_t priority)
{
    if (const int32_t status = Admit(priority))
        return status;
    TakeLargeIdFlag(largeIds);
    // The buffer is typed for 32-bit words, but its elements are packed at wordSize: four elements
    // of size 2 fill 8 bytes, not 16. The stride spaces the accesses on the target, not the
    // elements in the buffer.
    switch (wordSize)
    {
    case 1:
        return g_hal->MaintRead8(localPort, destId, hopCount, offset, reinterpret_cast<uint8_t*>(data),
                                 wordCount, stride, priority);
    case 2:
        return g_hal->MaintRead16(localPort, destId, hopCount, offset, reinterpret_cast<uint16_t*>(data),
                                  wordCount, stride, priority);
    case 4:
        return g_hal->MaintRead(localPort, destId, hopCount, offset, data, wordCount, stride, priority);
    default:
        return TW_ERR_INVALID_PARAMETER;
    }
}

int32_t PlatformMaintWrite(void*, uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t offset,
                           const uint32_t* data, uint32_t wordCount, uint32_t wordSize, uint32_t stride,
                           uint32_t largeIds, uint32_t priority)
{
    if (const int32_t status = Admit(priority))
        return status;
    TakeLargeIdFlag(largeIds);
    // The casts only restore the element type that the single pointer type of the callback hides;
    // no bytes are reordered at this level.
    switch (wordSize)
    {
    case 1:
        return g_hal->MaintWrite8(localPort, destId, hopCount, offset, reinterpret_cast<const uint8_t*>(data),
                                  wordCount, stride, priority);
    case 2:
        return g_hal->MaintWrite16(localPort, destId, hopCount, offset,
                                   reinterpret_cast<const uint16_t*>(data), wordCount, stride, priority);
    case 4:
        return g_hal->MaintWrite(localPort, destId, hopCount, offset, data, wordCount, stride, priority);
    default:
        return TW_ERR_INVALID_PARAMETER;
    }
}

int32_t PlatformNread(void*, uint8_t localPort, uint32_t destId, uint32_t addressHigh, uint32_t addressLow,
                      uint32_t transferType, uint32_t priority, uint8_t* buffer, uint32_t byteCount,
                      uint32_t largeIds)
{
    if (const int32_t status = Admit(priority))
        return status;
    TakeLargeIdFlag(largeIds);
    return g_hal->DataRead(localPort, destId, addressHigh, addressLow, transferType, priority, buffer,
                           byteCount);
}

int32_t PlatformNwrite(void*, uint8_t localPort, uint32_t destId, uint32_t addressHigh, uint32_t addressLow,
                       uint32_t transferType, uint32_t priority, const uint8_t* data, uint32_t byteCount,
                       uint32_t largeIds)
{
    if (const int32_t status = Admit(priority))
        return status;
    TakeLargeIdFlag(largeIds);
    return g_hal->DataWrite(localPort, destId, addressHigh, addressLow, transferType, priority, data,
                            byteCount);
}

int32_t PlatformMessageSend(void*, uint8_t localPort, uint32_t destId, uint32_t priority,
                            uint32_t multiPacket, uint32_t mailbox, const uint8_t* data, uint32_t packetBytes,
                            uint32_t totalBytes)
{
    if (const int32_t status = Admit(priority))
        return status;
    return g_hal->MessageSend(localPort, destId, priority, multiPacket != 0, mailbox, data, packetBytes,
                              totalBytes);
}

// The source ID that MessageGet reports is not passed on; the third output stays as it was.
int32_t PlatformMessageGet(void*, uint32_t queue, uint32_t* overflow, uint32_t*, uint32_t* priority,
                           uint32_t* mailbox, uint32_t* size, uint32_t* largeIds, uint8_t* buffer)
{
    if (g_hal == nullptr)
        return TW_ERR_SOCKET_INVALID;
    MessageGetReply info;
    // Mode 1 fetches a message, where PlatformMessageFlush passes 2. The callback has no argument
    // for the buffer's real length, so the fixed 4096 is a promise made on the caller's behalf.
    const int32_t status = g_hal->MessageGet(queue, 1, info, buffer, PLATFORM_MESSAGE_BYTES);
    // The outputs are filled whatever the status is, so a caller has to look at the status before
    // relying on them. Flags are reduced to 0 or 1: a reported 4 becomes 1.
    Put(overflow, info.overflow != 0 ? 1u : 0u);
    Put(largeIds, info.largeIds != 0 ? 1u : 0u);
    // A reported priority above 2 is not handed on, and the caller's variable then keeps its
    // earlier value.
    if (PriorityOk(info.priority))
        Put(priority, info.priority);
    Put(mailbox, info.mailbox);
    Put(size, info.size);
    return status;
}

int32_t PlatformMessageFlush(void*, uint32_t queue)
{
    if (g_hal == nullptr)
        return TW_ERR_SOCKET_INVALID;
    MessageGetReply info;
    // The call needs a reply record, but its contents are dropped; null and size 0 go with a flush
    // because no message data is wanted.
    return g_hal->MessageGet(queue, 2, info, nullptr, 0);
}

int32_t PlatformDoorbellSend(void*, uint8_t localPort, uint32_t destId, uint32_t priority, uint16_t info)
{
    if (const int32_t status = Admit(priority))
        return status;
    return g_hal->DoorbellSend(localPort, destId, priority, info);
}

int32_t PlatformDoorbellGet(void*, uint32_t queue, uint32_t* overflow, uint32_t* largeIds, uint16_t* info)
{
    if (g_hal == nullptr)
        return TW_ERR_SOCKET_INVALID;
    DoorbellGetReply reply;
    // Mode 1 fetches and mode 2, used by PlatformDoorbellFlush, flushes, the same pair as for
    // messages.
    const int32_t status = g_hal->DoorbellGet(queue, 1, reply);
    Put(overflow, reply.overflow != 0 ? 1u : 0u);
    Put(largeIds, reply.largeIds != 0 ? 1u : 0u);
    Put(info, reply.info);
    return status;
}

int32_t PlatformDoorbellFlush(void*, uint32_t queue)
{
    if (g_hal == nullptr)
        return TW_ERR_SOCKET_INVALID;
    DoorbellGetReply reply;
    return g_hal->DoorbellGet(queue, 2, reply);
}

int32_t PlatformMemoryRead(void*, uint32_t addressHigh, uint32_t addressLow, uint32_t count,
                           uint32_t elementSize, void* buffer)
{
    if (g_hal == nullptr)
        return TW_ERR_SOCKET_INVALID;
    // Memory accesses carry no priority, which is why only the object is tested above instead of
    // calling Admit.
    return g_hal->MemoryRead(addressHigh, addressLow, count, elementSize, static_cast<uint8_t*>(buffer));
}

int32_t PlatformMemoryWrite(void*, uint32_t addressHigh, uint32_t addressLow, uint32_t count,
                            uint32_t elementSize, const void* data)
{
    if (g_hal == nullptr)
        return TW_ERR_SOCKET_INVALID;
    return g_hal->MemoryWrite(addressHigh, addressLow, count, elementSize, static_cast<const uint8_t*>(data));
}

int32_t PlatformGetRioErrorText(void*, char* buffer, uint32_t size)
{
    if (g_hal == nullptr)
        return TW_ERR_SOCKET_INVALID;
    std::string text;
    const int32_t status = g_hal->GetRioErrorText(text);
    // The size is tested before size - 1 is formed, which would wrap to 0xFFFFFFFF for 0. With
    // size 5 and a text of 10 characters, 4 are copied and the terminator lands in buffer[4].
    if (buffer != nullptr && size > 0)
    {
        const size_t n = std::min<size_t>(text.size(), size - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return status;
}

void PlatformDebugPrint(void*, const char* text)
{
    // Picks the one-argument overload, so this hands the text over and does not recurse.
    PlatformDebugPrint(text);
}

uint32_t PlatformDebugWanted(void*)
{
    return PlatformDebugWanted() ? 1 : 0;
}

const TWFM_PlatformCallbacks& PlatformCallbackTable()
{
    // Static, so the address given to TWFM_SetPlatform stays valid after this returns. Designated
    // initialisers must follow the order in which the struct declares its members, so a new
    // callback has to be inserted where its member stands.
    static const TWFM_PlatformCallbacks table = {
        .pContext = nullptr,
        .pfnReset = &PlatformReset,
        .pfnMaintRead = &PlatformMaintRead,
        .pfnMaintWrite = &PlatformMaintWrite,
        .pfnNread = &PlatformNread,
        .pfnNwrite = &PlatformNwrite,
        .pfnMessageSend = &PlatformMessageSend,
        .pfnMessageGet = &PlatformMessageGet,
        .pfnMessageFlush = &PlatformMessageFlush,
        .pfnDoorbellSend = &PlatformDoorbellSend,
        .pfnDoorbellGet = &PlatformDoorbellGet,
        .pfnDoorbellFlush = &PlatformDoorbellFlush,
        .pfnMemoryRead = &PlatformMemoryRead,
        .pfnMemoryWrite = &PlatformMemoryWrite,
        .pfnGetRioErrorText = &PlatformGetRioErrorText,
        .pfnDebugPrint = &PlatformDebugPrint,
        .pfnToFrameworkStatus = &AppStatusToFrameworkStatus,
        .pfnDebugWanted = &PlatformDebugWanted,
    };
    return table;
}
