#pragma once

#include <cstdint>
#include <vector>

// The I2C master of a Tsi721 or Tsi574-family device with the EEPROM behind it, at a base offset in
// the device's register space (layout in I2cMasterRegisters.h).
class CSimI2cMaster
{
public:
    explicit CSimI2cMaster(uint32_t ulBase);

    bool Read(uint32_t ulOffset, uint32_t* pulValue);
    bool Write(uint32_t ulOffset, uint32_t ulValue);

    std::vector<uint8_t>& Eeprom() { return m_eeprom; }
    // Fault knobs: the command reads busy for this many reads after it starts; writes never stick.
    void SetBusyReads(uint32_t ulReads) { m_ulBusyReads = ulReads; }
    void SetWritesFail(bool bFail) { m_bWritesFail = bFail; }
    uint32_t WriteCommands() const { return m_ulWriteCommands; }

private:
    void Run(uint32_t ulCommand);

    uint32_t m_ulBase;
    std::vector<uint8_t> m_eeprom;
    uint32_t m_ulDevice = 0;
    uint32_t m_ulCommand = 0;
    uint32_t m_ulReadData = 0;
    uint32_t m_ulWriteData = 0;
    uint32_t m_ulStatus = 0;
    uint32_t m_ulBusyReads = 0;
    uint32_t m_ulBusyLeft = 0;
    bool m_bWritesFail = false;
    uint32_t m_ulWriteCommands = 0;
};
