#pragma once

#include "JtagPort.h"

#include <cstdint>
#include <vector>

// Builds the MPSSE command bytes of channel A as a JTAG master. Fixed pins: ADBUS0 TCK, ADBUS1 TDI,
// ADBUS2 TDO, ADBUS3 TMS; GPIO pins 0-3 are ADBUS4-7 and pins 4-7 are ACBUS0-3.
class CMpsseEncoder
{
public:
    static constexpr uint8_t JTAG_OUTPUTS = 0x0B;

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    void Clear() { m_bytes.clear(); }

    // The low bank carries the JTAG lines too; TMS keeps its current level so that the TAP does not
    // move on the next clock.
    void SetBank(uint32_t bank, uint8_t levels, uint8_t outputs);
    void ReadBank(uint32_t bank);
    void ClockSetup(uint16_t divisor, bool fastBase);
    // Five TMS ones to Test-Logic-Reset, then one zero to Run-Test/Idle.
    void ResetToIdle();
    // From Run-Test/Idle, or from Pause of the same register when fromPause is set (Exit2 to Shift
    // without a new Capture). Answers how many reply bytes the chip will send.
    uint32_t Shift(ScanPath path, bool fromPause, uint32_t bitCount, const uint8_t* out, TapEndState end);
    void Clocks(uint32_t count);
    void SendImmediate() { m_bytes.push_back(0x87); }

    // Puts the reply of a Shift back into bit order: whole bytes, then the leftover bits (which the
    // chip returns in the top bits of their byte), then the last bit (bit 7 of the TMS read).
    static void UnpackShift(uint32_t bitCount, const uint8_t* reply, uint8_t* in);

private:
    void Tms(uint8_t bits, uint8_t count, bool tdi);

    std::vector<uint8_t> m_bytes;
    bool m_tms = true;
};
