#pragma once

#include <cstdint>

// The platform callbacks through which the framework reaches the target. The target-access object
// fills this table; tests bind it straight to a simulated fabric. Each callback returns the link's own
// status (0 or negative); the framework turns it into a framework status with pfnToFrameworkStatus
// (identity when null) and remembers the link's code, so that a link failure can reach the caller
// unchanged instead of as the framework code that happens to share its number.
struct TWFM_PlatformCallbacks
{
    void* pContext;
    int32_t (*pfnReset)(void* pContext);
    int32_t (*pfnMaintRead)(void* pContext, uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount,
                            uint32_t ulOffset, uint32_t* pulData, uint32_t ulWordCount, uint32_t ulWordSize,
                            uint32_t ulStride, uint32_t ulLargeIDs, uint32_t ulPriority);
    int32_t (*pfnMaintWrite)(void* pContext, uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount,
                             uint32_t ulOffset, const uint32_t* pulData, uint32_t ulWordCount,
                             uint32_t ulWordSize, uint32_t ulStride, uint32_t ulLargeIDs,
                             uint32_t ulPriority);
    int32_t (*pfnNread)(void* pContext, uint8_t ucLocalPort, uint32_t ulDestID, uint32_t ulAddressHigh,
                        uint32_t ulAddressLow, uint32_t ulTransferType, uint32_t ulPriority, uint8_t* pBuffer,
                        uint32_t ulByteCount, uint32_t ulLargeIDs);
    int32_t (*pfnNwrite)(void* pContext, uint8_t ucLocalPort, uint32_t ulDestID, uint32_t ulAddressHigh,
                         uint32_t ulAddressLow, uint32_t ulTransferType, uint32_t ulPriority,
                         const uint8_t* pData, uint32_t ulByteCount, uint32_t ulLargeIDs);
    int32_t (*pfnMessageSend)(void* pContext, uint8_t ucLocalPort, uint32_t ulDestID, uint32_t ulPriority,
                              uint32_t ulMultiPacket, uint32_t ulMailbox, const uint8_t* pData,
                              uint32_t ulPacketBytes, uint32_t ulTotalBytes);
    int32_t (*pfnMessageGet)(void* pContext, uint32_t ulQueue, uint32_t* pulOverflow, uint32_t* pulThird,
                             uint32_t* pulPriority, uint32_t* pulMailbox, uint32_t* pulSize,
                             uint32_t* pulLargeIDs, uint8_t* pBuffer);
    int32_t (*pfnMessageFlush)(void* pContext, uint32_t ulQueue);
    int32_t (*pfnDoorbellSend)(void* pContext, uint8_t ucLocalPort, uint32_t ulDestID, uint32_t ulPriority,
                               uint16_t wInfo);
    int32_t (*pfnDoorbellGet)(void* pContext, uint32_t ulQueue, uint32_t* pulOverflow, uint32_t* pulLargeIDs,
                              uint16_t* pwInfo);
    int32_t (*pfnDoorbellFlush)(void* pContext, uint32_t ulQueue);
    int32_t (*pfnMemoryRead)(void* pContext, uint32_t ulAddressHigh, uint32_t ulAddressLow, uint32_t ulCount,
                             uint32_t ulElementSize, void* pBuffer);
    int32_t (*pfnMemoryWrite)(void* pContext, uint32_t ulAddressHigh, uint32_t ulAddressLow, uint32_t ulCount,
                              uint32_t ulElementSize, const void* pData);
    int32_t (*pfnGetRioErrorText)(void* pContext, char* pszBuffer, uint32_t ulSize);
    void (*pfnDebugPrint)(void* pContext, const char* pszText);
    int32_t (*pfnToFrameworkStatus)(int32_t lLinkStatus);
    // Nonzero while the platform keeps the debug texts it is given; null: it keeps them all. Texts
    // that would be dropped are then not formatted at all.
    uint32_t (*pfnDebugWanted)(void* pContext);
};

// Installs a copy of the table (null removes it). Without a table every access fails with -3.
void TWFM_SetPlatform(const TWFM_PlatformCallbacks* pCallbacks);

// Maintenance access: every framework register access uses these two.
int32_t MaintRead(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                  uint32_t* pulData, uint32_t ulWordCount, uint32_t ulWordSize, uint32_t ulStride);
int32_t MaintWrite(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                   const uint32_t* pulData, uint32_t ulWordCount, uint32_t ulWordSize, uint32_t ulStride);

// Pass-through operations to the same platform.
int32_t DataRead(uint8_t ucLocalPort, uint32_t ulDestID, uint32_t ulAddressHigh, uint32_t ulAddressLow,
                 uint32_t ulTransferType, uint32_t ulPriority, uint8_t* pBuffer, uint32_t ulByteCount);
int32_t DataWrite(uint8_t ucLocalPort, uint32_t ulDestID, uint32_t ulAddressHigh, uint32_t ulAddressLow,
                  uint32_t ulTransferType, uint32_t ulPriority, const uint8_t* pData, uint32_t ulByteCount);
int32_t MessageSend(uint8_t ucLocalPort, uint32_t ulDestID, uint32_t ulPriority, uint32_t ulMultiPacket,
                    uint32_t ulMailbox, const uint8_t* pData, uint32_t ulPacketBytes, uint32_t ulTotalBytes);
int32_t MessageGet(uint32_t ulQueue, uint32_t* pulOverflow, uint32_t* pulThird, uint32_t* pulPriority,
                   uint32_t* pulMailbox, uint32_t* pulSize, uint32_t* pulLargeIDs, uint8_t* pBuffer);
int32_t MessageFlush(uint32_t ulQueue);
int32_t DoorbellSend(uint8_t ucLocalPort, uint32_t ulDestID, uint32_t ulPriority, uint16_t wInfo);
int32_t DoorbellGet(uint32_t ulQueue, uint32_t* pulOverflow, uint32_t* pulLargeIDs, uint16_t* pwInfo);
int32_t DoorbellFlush(uint32_t ulQueue);
int32_t MemoryRead(uint32_t ulAddressHigh, uint32_t ulAddressLow, uint32_t ulCount, uint32_t ulElementSize,
                   void* pBuffer);
int32_t MemoryWrite(uint32_t ulAddressHigh, uint32_t ulAddressLow, uint32_t ulCount, uint32_t ulElementSize,
                    const void* pData);
int32_t GetRioErrorText(char* pszBuffer, uint32_t ulSize);

// Link failures passing through the framework. The target-access object clears the record before a
// device operation and turns the operation's framework status into its caller's status with
// TWFM_CallerStatus: a status that came from a link failure goes back as the link's own code, any
// other through pfnFrameworkToApp.
void TWFM_ClearLinkFailure();
int32_t TWFM_CallerStatus(int32_t lFrameworkStatus, int32_t (*pfnFrameworkToApp)(int32_t));

// The platform reset of the framework's start and close.
int32_t TWFM_PlatformReset();
