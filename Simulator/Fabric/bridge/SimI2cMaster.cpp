/*
 * Answers register accesses of an I2C master block and runs its EEPROM commands on a byte array.
 * Writing the command register performs the whole transfer at once in Run, so write data must be
 * loaded before it, and read data is ready after it. Busy time is only acted out, by a count that
 * runs down as the command register is read.
 */
#include "SimI2cMaster.h"

#include "I2cMasterRegisters.h"

namespace
{
constexpr uint32_t kEepromBytes = I2cReg::CmdAddressMask + 1; // every address a command can name
}

CSimI2cMaster::CSimI2cMaster(uint32_t ulBase) : m_ulBase(ulBase), m_eeprom(kEepromBytes, 0xFF) {}

bool CSimI2cMaster::Read(uint32_t ulOffset, uint32_t* pulValue)
{
    switch (ulOffset - m_ulBase)
    {
    case I2cReg::Device:
        return *pulValue = m_ulDevice, true;
    case I2cReg::Command:
        *pulValue = m_ulCommand & ~I2cReg::CmdBusy;
        // With SetBusyReads(2), the first two reads after a command show busy and the third does
        // not.
        if (m_ulBusyLeft > 0)
            --m_ulBusyLeft, *pulValue |= I2cReg::CmdBusy;
        return true;
    case I2cReg::ReadData:
        return *pulValue = m_ulReadData, true;
    case I2cReg::WriteData:
        return *pulValue = m_ulWriteData, true;
    case I2cReg::Status:
        return *pulValue = m_ulStatus, true;
    default:
        return false;
    }
}

bool CSimI2cMaster::Write(uint32_t ulOffset, uint32_t ulValue)
{
    switch (ulOffset - m_ulBase)
    {
    case I2cReg::Device:
        return m_ulDevice = ulValue, true;
    case I2cReg::Command:
        Run(ulValue);
        return true;
    case I2cReg::WriteData:
        return m_ulWriteData = ulValue, true;
    case I2cReg::Status:
        m_ulStatus &= ~ulValue; // write 1 to clear
        return true;
    case I2cReg::ReadData:
        return true;
    default:
        return false;
    }
}

void CSimI2cMaster::Run(uint32_t ulCommand)
{
    m_ulCommand = ulCommand;
    m_ulBusyLeft = m_ulBusyReads;
    const uint32_t count = (ulCommand >> I2cReg::CmdCountShift) & I2cReg::CmdCountMask;
    const uint32_t address = ulCommand & I2cReg::CmdAddressMask;
    // A command without the busy bit, or with a count outside 1..MaxBytes, is stored but moves no
    // data and does not set StatusDone.
    if (!(ulCommand & I2cReg::CmdBusy) || count == 0 || count > I2cReg::MaxBytes)
        return;
    const bool write = ulCommand & I2cReg::CmdWriteBit;
    if (write)
        ++m_ulWriteCommands;
    else
        m_ulReadData = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The first byte sits in bits 31..24, so a count of 2 uses bits 31..16.
        const uint32_t shift = 24 - 8 * i;
        uint8_t& cell = m_eeprom[(address + i) % m_eeprom.size()];
        // A failing write stores the inverted byte and still reports done, so only reading it back
        // shows the failure.
        if (write)
            cell = static_cast<uint8_t>(m_ulWriteData >> shift) ^ (m_bWritesFail ? 0xFF : 0);
        else
            m_ulReadData |= uint32_t{cell} << shift;
    }
    m_ulStatus |= I2cReg::StatusDone;
}
