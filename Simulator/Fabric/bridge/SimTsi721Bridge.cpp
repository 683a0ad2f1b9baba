/*
 * Answers register reads and writes of a simulated Tsi721 by offering each offset to its parts in
 * turn: the channel engines, the zone table, the port control word kept here, and the I2C master
 * for whatever is left. m_ulEnables is the only speed state: register writes and SetPortSpeedMHz
 * set it, and PortSpeedMHz derives the rate from it.
 */
#include "SimTsi721Bridge.h"

#include "Tsi721Registers.h"

CSimTsi721Bridge::CSimTsi721Bridge() : m_i2c(Tsi721Reg::I2cBase) {}

bool CSimTsi721Bridge::Read(CSimPE& pe, uint32_t ulOffset, uint32_t ulIngressPort, uint32_t* pulValue)
{
    (void)ulIngressPort;
    if (ulOffset == kPcieLinkStatus)
    {
        *pulValue = m_ulPcieLink;
        return true;
    }
    if (m_engines.Read(ulOffset, pulValue) || m_zones.Read(ulOffset, pulValue))
        return true;
    if (ulOffset != Tsi721Reg::PortControl2)
        return m_i2c.Read(ulOffset, pulValue);
    // The selected baud rate shows only while the link runs.
    uint32_t baud = 0;
    for (const Tsi721Speed& rate : Tsi721Reg::kSpeeds)
        if (pe.Port(0).bTrained && rate.ulMHz == PortSpeedMHz(pe, 0))
            baud = rate.ulBaud;
    *pulValue = (baud << Tsi721Reg::BaudShift) | m_ulEnables;
    return true;
}

bool CSimTsi721Bridge::Write(CSimPE& pe, uint32_t ulOffset, uint32_t ulValue, uint32_t ulIngressPort)
{
    (void)pe, (void)ulIngressPort;
    if (m_engines.Write(ulOffset, ulValue) || m_zones.Write(ulOffset, ulValue))
        return true;
    if (ulOffset != Tsi721Reg::PortControl2)
        return m_i2c.Write(ulOffset, ulValue);
    m_ulEnables = ulValue & ~Tsi721Reg::EnableKeep;
    return true;
}

// The fastest enabled rate.
uint32_t CSimTsi721Bridge::PortSpeedMHz(const CSimPE& pe, uint32_t ulPort) const
{
    (void)pe, (void)ulPort;
    // The first match wins, so the answer is the fastest rate only while kSpeeds lists the fastest
    // first. With no enable set it is 0.
    for (const Tsi721Speed& rate : Tsi721Reg::kSpeeds)
        if (m_ulEnables & rate.ulEnable)
            return rate.ulMHz;
    return 0;
}

bool CSimTsi721Bridge::RunsAtMHz(uint32_t ulMHz) const
{
    for (const Tsi721Speed& rate : Tsi721Reg::kSpeeds)
        if (rate.ulMHz == ulMHz)
            return true;
    return false;
}

void CSimTsi721Bridge::SetPortSpeedMHz(CSimPE& pe, uint32_t ulPort, uint32_t ulMHz)
{
    (void)pe, (void)ulPort;
    // A known rate replaces the other enables, so PortSpeedMHz cannot pick a faster one left over;
    // an unknown rate changes nothing.
    for (const Tsi721Speed& rate : Tsi721Reg::kSpeeds)
        if (rate.ulMHz == ulMHz)
            m_ulEnables = rate.ulEnable;
}
