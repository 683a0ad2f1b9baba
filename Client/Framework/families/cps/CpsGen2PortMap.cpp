#include "CpsGen2PortMap.h"
#include "CpsRegisters.h"

namespace
{
void Place(CpsGen2PortMap* pMap, uint32_t port, uint32_t quad, uint32_t pll, uint32_t first, uint32_t last)
{
    if (port < kCpsGen2MaxPorts)
        pMap->aPorts[port] = CpsGen2Port{true, static_cast<uint8_t>(quad), static_cast<uint8_t>(pll),
                                         static_cast<uint8_t>(first), static_cast<uint8_t>(last)};
}

// CPS1848: 48 lanes; quads 2 and 3 take only the values 0 and 1.
void Map0374(CpsGen2PortMap* pMap, uint32_t q, uint32_t v)
{
    const uint32_t L = 4 * q;
    if (q >= 2 && v >= 2)
        return;
    Place(pMap, q + 4, q, q + 4, 16 + L, 19 + L);
    if (v == 0)
        Place(pMap, q, q, q, L, L + 3);
    if (v == 1 || v == 2)
    {
        Place(pMap, q, q, q, L, L + 1);
        Place(pMap, q + 12, q, q, L + 2, L + 3);
    }
    if (v == 3)
    {
        Place(pMap, q, q, q, L, L + 1);
        Place(pMap, q + 12, q, q, L + 2, L + 2);
        Place(pMap, q + 16, q, q, L + 3, L + 3);
    }
    if (v == 2)
    {
        Place(pMap, q + 8, q, q + 8, 32 + L, 33 + L);
        Place(pMap, q + 16, q, q + 8, 34 + L, 35 + L);
    }
    else
        Place(pMap, q + 8, q, q + 8, 32 + L, 35 + L);
}

// CPS1432: 32 lanes; quads 0 and 1 take only the values 0 and 1.
void Map0375(CpsGen2PortMap* pMap, uint32_t q, uint32_t v)
{
    const uint32_t L = 4 * q;
    if (q < 2 && v >= 2)
        return;
    if (v == 0)
        Place(pMap, q, q, q, L, L + 3);
    else
        Place(pMap, q, q, q, L, L + 1);
    if (v == 1 || v == 2)
        Place(pMap, q + 12, q, q, L + 2, L + 3);
    if (v == 3)
    {
        Place(pMap, q + 12, q, q, L + 2, L + 2);
        Place(pMap, q + 8, q, q, L + 3, L + 3);
    }
    if (v == 2)
    {
        Place(pMap, q + 4, q, q + 4, 16 + L, 17 + L);
        Place(pMap, q + 8, q, q + 4, 18 + L, 19 + L);
    }
    else
        Place(pMap, q + 4, q, q + 4, 16 + L, 19 + L);
}

// The 16-lane device: every port of quad q runs on PLL q; the value 2 gives no ports.
void Map0377(CpsGen2PortMap* pMap, uint32_t q, uint32_t v)
{
    const uint32_t L = 4 * q;
    if (v == 0)
        Place(pMap, q, q, q, L, L + 3);
    if (v == 1)
    {
        Place(pMap, q, q, q, L, L + 1);
        Place(pMap, q + 12, q, q, L + 2, L + 3);
    }
    if (v == 3)
    {
        Place(pMap, q, q, q, L, L);
        Place(pMap, q + 4, q, q, L + 1, L + 1);
        Place(pMap, q + 12, q, q, L + 2, L + 2);
        Place(pMap, q + 8, q, q, L + 3, L + 3);
    }
}

// The 1616 family: quad q holds ports 4q..4q+3 on lanes 4q..4q+3 and PLL 2q.
void Map1616(CpsGen2PortMap* pMap, uint32_t q, uint32_t v)
{
    const uint32_t L = 4 * q;
    const uint32_t pll = 2 * q;
    if (v == 0)
        Place(pMap, L, q, pll, L, L + 3);
    if (v == 1)
    {
        Place(pMap, L, q, pll, L, L + 1);
        Place(pMap, L + 2, q, pll, L + 2, L + 3);
    }
    if (v == 2)
    {
        Place(pMap, L, q, pll, L, L + 1);
        Place(pMap, L + 2, q, pll, L + 2, L + 2);
        Place(pMap, L + 3, q, pll, L + 3, L + 3);
    }
    if (v == 3)
        for (uint32_t i = 0; i < 4; ++i)
            Place(pMap, L + i, q, pll, L + i, L + i);
}
} // namespace

bool CpsGen2Is1616(uint16_t wDeviceID)
{
    return CpsReg::Is1616(wDeviceID);
}

bool CpsGen2HasPortMap(uint16_t wDeviceID)
{
    return wDeviceID == CpsReg::DevCps1848 || wDeviceID == CpsReg::DevCps1432 ||
           wDeviceID == CpsReg::Dev0377 || CpsGen2Is1616(wDeviceID);
}

uint32_t CpsGen2QuadValue(uint16_t wDeviceID, uint32_t ulQuadConfig, uint32_t ulQuad)
{
    const uint32_t shift = CpsGen2Is1616(wDeviceID) ? 4 * ulQuad : 2 * ulQuad;
    return (ulQuadConfig >> shift) & 3;
}

bool BuildCpsGen2PortMap(uint16_t wDeviceID, uint32_t ulQuadConfig, CpsGen2PortMap* pMap)
{
    if (!CpsGen2HasPortMap(wDeviceID))
        return false;
    *pMap = CpsGen2PortMap{};
    for (uint32_t q = 0; q < kCpsGen2NumQuads; ++q)
    {
        const uint32_t v = CpsGen2QuadValue(wDeviceID, ulQuadConfig, q);
        if (wDeviceID == CpsReg::DevCps1848)
            Map0374(pMap, q, v);
        else if (wDeviceID == CpsReg::DevCps1432)
            Map0375(pMap, q, v);
        else if (wDeviceID == CpsReg::Dev0377)
            Map0377(pMap, q, v);
        else
            Map1616(pMap, q, v);
    }
    return true;
}
