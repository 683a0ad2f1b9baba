// The records discovery adds to the container, and the destination IDs enumeration hands out.
#include "DiscoveryState.h"
#include "FrameworkStatusCodes.h"
#include "NetworkContainer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kNoDevice = 0xFFFF;

RioPE* AddPlaceholder(RioPE* pParent, uint32_t ulPort, uint32_t ulType)
{
    DiscoveryState& s = TWFM_Discovery();
    RioPE* pe = AllocPE(s.pNetwork);
    if (!pe)
        return nullptr;
    pe->wDeviceID = kNoDevice;
    pe->wVendorID = kNoDevice;
    pe->wDestID = 0xFFFF;
    pe->wLongDestID = 0;
    pe->ulNumPorts = 0;
    pe->ulHasDestID = 0;
    pe->ulType = ulType;
    pe->ulNodeID = s.ulNodeCounter;
    pe->ulUsed = 1;
    BuildUniqueID(pe->szUniqueID, pParent->szUniqueID, ulPort, 0, kNoDevice, kNoDevice);
    return pe;
}
} // namespace

bool BuildUniqueID(char* pszOut, const char* pszParent, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    char parent[TWFM_PE_UNIQUE_ID_SIZE];
    std::snprintf(parent, sizeof parent, "%s", pszParent);
    const int length = std::snprintf(pszOut, TWFM_PE_UNIQUE_ID_SIZE, "%s%x%x%x%x", parent, a, b, c, d);
    return length >= 0 && static_cast<uint32_t>(length) < TWFM_PE_UNIQUE_ID_SIZE;
}

RioConnection* AddConnection(const RioPE* pA, uint32_t ulPortA, const RioPE* pB, uint32_t ulPortB,
                             uint32_t ulStatus)
{
    RioConnection* conn = AllocConnection(TWFM_Discovery().pNetwork);
    if (!conn)
        return nullptr;
    conn->ulUsed = 1;
    conn->ulLoopback = pA == pB ? 1 : 0;
    conn->ulPEA = pA->ulNodeID;
    conn->ulPortA = ulPortA;
    conn->ulPEB = pB->ulNodeID;
    conn->ulPortB = ulPortB;
    conn->ulTypeA = pA->ulType;
    conn->ulTypeB = pB->ulType;
    conn->ulStatus = ulStatus;
    return conn;
}

RioPE* AddNullPE(RioPE* pParent, uint32_t ulPort)
{
    DiscoveryState& s = TWFM_Discovery();
    RioPE* pe = AddPlaceholder(pParent, ulPort, TWFM_PE_NULL);
    if (!pe)
        return nullptr;
    ClearErrorText();
    ++s.ulNodeCounter;
    AddConnection(pParent, ulPort, pe, 0, eTWFM_LinkDown);
    return pe;
}

RioPE* AddUnknownEndpoint(RioPE* pParent, uint32_t ulPort, const char* pszComment)
{
    DiscoveryState& s = TWFM_Discovery();
    LogDiscoveryText("This is an unknown endpoint\n");
    RioPE* pe = AddPlaceholder(pParent, ulPort, TWFM_PE_UNKNOWN);
    if (!pe)
        return nullptr;
    std::snprintf(pe->szComment, sizeof pe->szComment, "%s", pszComment);
    ClearErrorText();
    ++s.ulNodeCounter;
    AddConnection(pParent, ulPort, pe, 0, eTWFM_LinkIntermittent);
    return pe;
}

void MarkDestIDGiven(uint32_t ulID)
{
    TWFM_Discovery().givenDestIDs.insert(ulID);
}

int32_t TakeNextDestID(uint32_t* pulID)
{
    DiscoveryState& s = TWFM_Discovery();
    const uint32_t largest = s.LongIDs() ? 0xFFFF : 0xFF;
    // Every candidate of the range is looked at once at most, then the range counts as exhausted. The sum
    // is taken wide and held at the end of the range, so a large step cannot wrap back into it.
    const auto advance = [&](uint64_t from)
    { return static_cast<uint32_t>(std::min<uint64_t>(from + s.ulDestIDIncr, largest + 1u)); };
    uint32_t id = s.ulNextDestID;
    for (uint32_t tries = 0; tries <= largest && id <= largest; ++tries)
    {
        if (id != s.ulProbeID && id != s.ulHostDestID && !s.givenDestIDs.count(id))
        {
            MarkDestIDGiven(id);
            *pulID = id;
            s.ulNextDestID = advance(id);
            return 0;
        }
        if (s.ulDestIDIncr == 0)
            break;
        id = advance(id);
    }
    s.ulNextDestID = id;
    return TWFM_ERR_INVALID_PARAMETER;
}
