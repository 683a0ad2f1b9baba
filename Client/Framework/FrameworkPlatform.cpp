#include "FrameworkPlatform.h"

#include "FrameworkDebug.h"
#include "FrameworkState.h"
#include "FrameworkStatusCodes.h"

namespace
{
const TWFM_PlatformCallbacks* Platform()
{
    const TWFM_ModuleState& state = TWFM_State();
    return state.bHasPlatform ? &state.platform : nullptr;
}

// Turns the link's status into a framework status and remembers a failure with the link's own code.
int32_t FromLink(int32_t lLinkStatus)
{
    if (lLinkStatus == 0)
        return TWFM_SUCCESS;
    TWFM_ModuleState& state = TWFM_State();
    const auto convert = state.platform.pfnToFrameworkStatus;
    const int32_t lFramework = convert ? convert(lLinkStatus) : lLinkStatus;
    state.bLinkFailure = true;
    state.lLinkFailureFramework = lFramework;
    state.lLinkFailureLink = lLinkStatus;
    return lFramework;
}

uint32_t FirstWord(const uint32_t* pulData, uint32_t ulWordCount)
{
    return pulData && ulWordCount > 0 ? pulData[0] : 0;
}

// Calls a callback when the platform has it; -3 (driver not open) when it has not.
template <typename Fn, typename... Args>
int32_t Call(Fn TWFM_PlatformCallbacks::*member, Args... args)
{
    const TWFM_PlatformCallbacks* platform = Platform();
    if (!platform || !(platform->*member))
        return TWFM_ERR_DRIVER_NOT_OPEN;
    return FromLink((platform->*member)(platform->pContext, args...));
}
} // namespace

void TWFM_SetPlatform(const TWFM_PlatformCallbacks* pCallbacks)
{
    TWFM_ModuleState& state = TWFM_State();
    state.bHasPlatform = pCallbacks != nullptr;
    state.platform = pCallbacks ? *pCallbacks : TWFM_PlatformCallbacks{};
}

int32_t TWFM_PlatformReset()
{
    const TWFM_PlatformCallbacks* platform = Platform();
    if (!platform || !platform->pfnReset)
        return TWFM_SUCCESS;
    return FromLink(platform->pfnReset(platform->pContext));
}

int32_t MaintRead(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                  uint32_t* pulData, uint32_t ulWordCount, uint32_t ulWordSize, uint32_t ulStride)
{
    const TWFM_ModuleState& state = TWFM_State();
    const int32_t lStatus =
        Call(&TWFM_PlatformCallbacks::pfnMaintRead, ucLocalPort, ulDestID, ucHopCount, ulOffset, pulData,
             ulWordCount, ulWordSize, ulStride, state.ulUseLongDestIDs, state.ulTransactionPriority);
    // The buffer holds nothing defined after a failed read.
    DebugPrintf(TWFM_DEBUG_ACCESS,
                "MaintRead\n\tLocalPort=%d\n\tDestID=%d\n\tHopCount=%d\n\tOffset=0x%x\n\tWordCount=%d\n"
                "\tWordSize=%d\n\tStride=%d\n\tFirstWord=%x\n\treturn=%d\n",
                ucLocalPort, static_cast<int32_t>(ulDestID), ucHopCount, ulOffset, ulWordCount, ulWordSize,
                ulStride, lStatus == 0 ? FirstWord(pulData, ulWordCount) : 0, lStatus);
    return lStatus;
}

int32_t MaintWrite(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                   const uint32_t* pulData, uint32_t ulWordCount, uint32_t ulWordSize, uint32_t ulStride)
{
    const TWFM_ModuleState& state = TWFM_State();
    DebugPrintf(TWFM_DEBUG_ACCESS,
                "MaintWrite\n\tLocalPort=%d\n\tDestID=%d\n\tHopCount=%d\n\tOffset=0x%x\n\tWordCount=%d\n"
                "\tWordSize=%d\n\tStride=%d\n\tFirstWord=%x\n",
                ucLocalPort, static_cast<int32_t>(ulDestID), ucHopCount, ulOffset, ulWordCount, ulWordSize,
                ulStride, FirstWord(pulData, ulWordCount));
    const int32_t lStatus =
        Call(&TWFM_PlatformCallbacks::pfnMaintWrite, ucLocalPort, ulDestID, ucHopCount, ulOffset, pulData,
             ulWordCount, ulWordSize, ulStride, state.ulUseLongDestIDs, state.ulTransactionPriority);
    DebugPrintf(TWFM_DEBUG_ACCESS, "\treturn=%d\n", lStatus);
    return lStatus;
}

int32_t DataRead(uint8_t ucLocalPort, uint32_t ulDestID, uint32_t ulAddressHigh, uint32_t ulAddressLow,
                 uint32_t ulTransferType, uint32_t ulPriority, uint8_t* pBuffer, uint32_t ulByteCount)
{
    return Call(&TWFM_PlatformCallbacks::pfnNread, ucLocalPort, ulDestID, ulAddressHigh, ulAddressLow,
                ulTransferType, ulPriority, pBuffer, ulByteCount, TWFM_State().ulUseLongDestIDs);
}

int32_t DataWrite(uint8_t ucLocalPort, uint32_t ulDestID, uint32_t ulAddressHigh, uint32_t ulAddressLow,
                  uint32_t ulTransferType, uint32_t ulPriority, const uint8_t* pData, uint32_t ulByteCount)
{
    return Call(&TWFM_PlatformCallbacks::pfnNwrite, ucLocalPort, ulDestID, ulAddressHigh, ulAddressLow,
                ulTransferType, ulPriority, pData, ulByteCount, TWFM_State().ulUseLongDestIDs);
}

int32_t MessageSend(uint8_t ucLocalPort, uint32_t ulDestID, uint32_t ulPriority, uint32_t ulMultiPacket,
                    uint32_t ulMailbox, const uint8_t* pData, uint32_t ulPacketBytes, uint32_t ulTotalBytes)
{
    return Call(&TWFM_PlatformCallbacks::pfnMessageSend, ucLocalPort, ulDestID, ulPriority, ulMultiPacket,
                ulMailbox, pData, ulPacketBytes, ulTotalBytes);
}

int32_t MessageGet(uint32_t ulQueue, uint32_t* pulOverflow, uint32_t* pulThird, uint32_t* pulPriority,
                   uint32_t* pulMailbox, uint32_t* pulSize, uint32_t* pulLargeIDs, uint8_t* pBuffer)
{
    return Call(&TWFM_PlatformCallbacks::pfnMessageGet, ulQueue, pulOverflow, pulThird, pulPriority,
                pulMailbox, pulSize, pulLargeIDs, pBuffer);
}

int32_t MessageFlush(uint32_t ulQueue)
{
    return Call(&TWFM_PlatformCallbacks::pfnMessageFlush, ulQueue);
}

int32_t DoorbellSend(uint8_t ucLocalPort, uint32_t ulDestID, uint32_t ulPriority, uint16_t wInfo)
{
    return Call(&TWFM_PlatformCallbacks::pfnDoorbellSend, ucLocalPort, ulDestID, ulPriority, wInfo);
}

int32_t DoorbellGet(uint32_t ulQueue, uint32_t* pulOverflow, uint32_t* pulLargeIDs, uint16_t* pwInfo)
{
    return Call(&TWFM_PlatformCallbacks::pfnDoorbellGet, ulQueue, pulOverflow, pulLargeIDs, pwInfo);
}

int32_t DoorbellFlush(uint32_t ulQueue)
{
    return Call(&TWFM_PlatformCallbacks::pfnDoorbellFlush, ulQueue);
}

int32_t MemoryRead(uint32_t ulAddressHigh, uint32_t ulAddressLow, uint32_t ulCount, uint32_t ulElementSize,
                   void* pBuffer)
{
    return Call(&TWFM_PlatformCallbacks::pfnMemoryRead, ulAddressHigh, ulAddressLow, ulCount, ulElementSize,
                pBuffer);
}

int32_t MemoryWrite(uint32_t ulAddressHigh, uint32_t ulAddressLow, uint32_t ulCount, uint32_t ulElementSize,
                    const void* pData)
{
    return Call(&TWFM_PlatformCallbacks::pfnMemoryWrite, ulAddressHigh, ulAddressLow, ulCount, ulElementSize,
                pData);
}

int32_t GetRioErrorText(char* pszBuffer, uint32_t ulSize)
{
    return Call(&TWFM_PlatformCallbacks::pfnGetRioErrorText, pszBuffer, ulSize);
}

void TWFM_ClearLinkFailure()
{
    TWFM_State().bLinkFailure = false;
}

int32_t TWFM_CallerStatus(int32_t lFrameworkStatus, int32_t (*pfnFrameworkToApp)(int32_t))
{
    const TWFM_ModuleState& state = TWFM_State();
    if (lFrameworkStatus != 0 && state.bLinkFailure && lFrameworkStatus == state.lLinkFailureFramework)
        return state.lLinkFailureLink;
    return pfnFrameworkToApp ? pfnFrameworkToApp(lFrameworkStatus) : lFrameworkStatus;
}
