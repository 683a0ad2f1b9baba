#include "NetworkContainer.h"

#include "RoutePool.h"

#include <cstdlib>
#include <cstring>

void TWFM_InitPE(RioPE* pPE)
{
    std::memset(pPE, 0, sizeof *pPE);
    pPE->ulNodeID = 0xFFFFFFFF;
    pPE->wDeviceID = 0xFFFF;
    pPE->wVendorID = 0xFFFF;
    pPE->wDestID = 0xFFFF;
    pPE->wLongDestID = 0xFFFF;
    pPE->wOrigDestID = 0xFFFF;
    pPE->wOrigLongDestID = 0xFFFF;
    pPE->ulType = TWFM_PE_UNKNOWN;
    for (int32_t& handle : pPE->alRouteLists)
        handle = -1;
}

void TWFM_InitConnection(RioConnection* pConn)
{
    std::memset(pConn, 0, sizeof *pConn);
    pConn->ulStatus = eTWFM_LinkDown;
}

RioPE* AllocPE(RioNetwork* pNetwork)
{
    if (!pNetwork || pNetwork->ulNumPEs >= pNetwork->ulMaxPEs)
        return nullptr;
    RioPE* pe = &pNetwork->pPEs[pNetwork->ulNumPEs++];
    TWFM_InitPE(pe);
    return pe;
}

RioConnection* AllocConnection(RioNetwork* pNetwork)
{
    if (!pNetwork || pNetwork->ulNumConns >= pNetwork->ulMaxConns)
        return nullptr;
    RioConnection* conn = &pNetwork->pConns[pNetwork->ulNumConns++];
    TWFM_InitConnection(conn);
    return conn;
}

RioPE* GetPE(RioNetwork* pNetwork, uint32_t ulIndex)
{
    if (!pNetwork || ulIndex >= pNetwork->ulNumPEs)
        return nullptr;
    return &pNetwork->pPEs[ulIndex];
}

RioConnection* FindConnection(RioNetwork* pNetwork, uint32_t ulPEA, uint32_t ulPortA, uint32_t ulPEB,
                              uint32_t ulPortB)
{
    for (uint32_t i = 0; pNetwork && i < pNetwork->ulNumConns; ++i)
    {
        RioConnection& c = pNetwork->pConns[i];
        const bool forward =
            c.ulPEA == ulPEA && c.ulPortA == ulPortA && c.ulPEB == ulPEB && c.ulPortB == ulPortB;
        const bool reverse =
            c.ulPEA == ulPEB && c.ulPortA == ulPortB && c.ulPEB == ulPEA && c.ulPortB == ulPortA;
        if (c.ulUsed && (forward || reverse))
            return &c;
    }
    return nullptr;
}

RioConnection* FindConnectionAtPort(RioNetwork* pNetwork, uint32_t ulPE, uint32_t ulPort, uint32_t* pulFarPE,
                                    uint32_t* pulFarPort)
{
    for (uint32_t i = 0; pNetwork && i < pNetwork->ulNumConns; ++i)
    {
        RioConnection& c = pNetwork->pConns[i];
        if (!c.ulUsed)
            continue;
        const bool atA = c.ulPEA == ulPE && c.ulPortA == ulPort;
        const bool atB = c.ulPEB == ulPE && c.ulPortB == ulPort;
        if (!atA && !atB)
            continue;
        if (pulFarPE)
            *pulFarPE = atA ? c.ulPEB : c.ulPEA;
        if (pulFarPort)
            *pulFarPort = atA ? c.ulPortB : c.ulPortA;
        return &c;
    }
    return nullptr;
}

void SetPETypeFlags(RioPE* pPE, uint16_t wVendorID, uint16_t wDeviceID, bool bIsSwitch, bool bIsProcessor,
                    bool bIsMemory, bool bIsBridge)
{
    pPE->ulType = 0;
    if (wVendorID == 0xFFFF && wDeviceID == 0xFFFF)
        pPE->ulType = TWFM_PE_NULL;
    else if (wVendorID == 0xFFFE && wDeviceID == 0xFFFE)
        pPE->ulType = TWFM_PE_UNKNOWN;
    else
        pPE->ulType = (bIsSwitch ? TWFM_PE_SWITCH : 0) | (bIsProcessor ? TWFM_PE_PROCESSOR : 0) |
                      (bIsMemory ? TWFM_PE_MEMORY : 0) | (bIsBridge ? TWFM_PE_BRIDGE : 0);
}

void SetPEMulticastCaps(RioPE* pPE, uint32_t ulSupported, uint32_t ulSimpleAssoc, uint32_t ulBlockAssoc,
                        uint32_t ulPerPortAssoc, uint32_t ulMaxAssocPerMask, uint32_t ulMaxMasks,
                        uint32_t ulNeedsRoutes)
{
    pPE->ulMcastSupported = ulSupported;
    pPE->ulMcastSimpleAssoc = ulSimpleAssoc;
    pPE->ulMcastBlockAssoc = ulBlockAssoc;
    pPE->ulMcastPerPortAssoc = ulPerPortAssoc;
    pPE->ulMcastMaxAssocPerMask = ulMaxAssocPerMask;
    pPE->ulMcastMaxMasks = ulMaxMasks;
    pPE->ulMcastNeedsRoutes = ulNeedsRoutes;
    pPE->ulMcastCapsKnown = 1;
}

void TWFM_FreePERoutes(RioPE* pPEs, uint32_t ulCount)
{
    for (uint32_t i = 0; pPEs && i < ulCount; ++i)
    {
        RioPE& pe = pPEs[i];
        for (int32_t& handle : pe.alRouteLists)
        {
            if (handle != -1)
                TWFM_RT_FreeRouteList(handle);
            handle = -1;
        }
        for (uint32_t m = 0; pe.pMcastMasks && m < pe.ulNumMcastMasks; ++m)
        {
            RioMulticastMask& mask = pe.pMcastMasks[m];
            TWFM_FreeMaskDestIDs(mask.pulDestIDs);
            TWFM_FreeMaskPorts(mask.pulPorts);
            mask = RioMulticastMask{mask.ulMaskID, 0, nullptr, 0, nullptr};
        }
    }
}

uint32_t* TWFM_AllocMaskDestIDs(uint32_t ulCount)
{
    return static_cast<uint32_t*>(std::calloc(ulCount ? ulCount : 1, sizeof(uint32_t)));
}

uint32_t* TWFM_AllocMaskPorts(uint32_t ulCount)
{
    return TWFM_AllocMaskDestIDs(ulCount);
}

void TWFM_FreeMaskDestIDs(uint32_t* pulDestIDs)
{
    std::free(pulDestIDs);
}

void TWFM_FreeMaskPorts(uint32_t* pulPorts)
{
    std::free(pulPorts);
}
