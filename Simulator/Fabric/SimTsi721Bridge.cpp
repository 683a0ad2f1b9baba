#include "SimTsi721Bridge.h"

#include "Tsi721Registers.h"

namespace
{
struct Rate
{
    uint32_t ulMHz;
    uint32_t ulBaud;
    uint32_t ulEnable;
};

// The rates its HAL can select and report; the register's 6250 MHz enable has no baud-rate code.
constexpr Rate kRates[] = {
    {5000, 4, Tsi721Reg::Enable5000},
    {3125, 3, Tsi721Reg::Enable3125},
    {2500, 2, Tsi721Reg::Enable2500},
    {1250, 1, Tsi721Reg::Enable1250},
};
} // namespace

CSimTsi721Bridge::CSimTsi721Bridge() : m_i2c(Tsi721Reg::I2cBase) {}

bool CSimTsi721Bridge::Read(CSimPE& pe, uint32_t ulOffset, uint32_t ulIngressPort, uint32_t* pulValue)
{
    (void)ulIngressPort;
    if (ulOffset != Tsi721Reg::PortControl2)
        return m_i2c.Read(ulOffset, pulValue);
    // The selected baud rate shows only while the link runs.
    uint32_t baud = 0;
    for (const Rate& rate : kRates)
        if (pe.Port(0).bTrained && rate.ulMHz == PortSpeedMHz(pe, 0))
            baud = rate.ulBaud;
    *pulValue = (baud << Tsi721Reg::BaudShift) | m_ulEnables;
    return true;
}

bool CSimTsi721Bridge::Write(CSimPE& pe, uint32_t ulOffset, uint32_t ulValue, uint32_t ulIngressPort)
{
    (void)pe, (void)ulIngressPort;
    if (ulOffset != Tsi721Reg::PortControl2)
        return m_i2c.Write(ulOffset, ulValue);
    m_ulEnables = ulValue & ~Tsi721Reg::EnableKeep;
    return true;
}

// The fastest enabled rate.
uint32_t CSimTsi721Bridge::PortSpeedMHz(const CSimPE& pe, uint32_t ulPort) const
{
    (void)pe, (void)ulPort;
    for (const Rate& rate : kRates)
        if (m_ulEnables & rate.ulEnable)
            return rate.ulMHz;
    return 0;
}

bool CSimTsi721Bridge::RunsAtMHz(uint32_t ulMHz) const
{
    for (const Rate& rate : kRates)
        if (rate.ulMHz == ulMHz)
            return true;
    return false;
}

void CSimTsi721Bridge::SetPortSpeedMHz(CSimPE& pe, uint32_t ulPort, uint32_t ulMHz)
{
    (void)pe, (void)ulPort;
    for (const Rate& rate : kRates)
        if (rate.ulMHz == ulMHz)
            m_ulEnables = rate.ulEnable;
}
