/*
 * Translates JTAG operations into MPSSE command bytes, which pile up in m_bytes until the owner
 * sends and clears them; nothing here touches the device. TAP moves go through TMS commands, and
 * m_tms remembers the last level so that a GPIO change can repeat it. Shift and UnpackShift form a
 * pair: the second must split the bit count exactly as the first did, or the reply is misread.
 */
#include "MpsseEncoder.h"

#include <algorithm>

namespace
{

constexpr uint8_t SET_LOW = 0x80;
constexpr uint8_t READ_LOW = 0x81;
constexpr uint8_t SET_HIGH = 0x82;
constexpr uint8_t READ_HIGH = 0x83;
// The shift opcodes put data out on the falling TCK edge, sample on the rising edge and send the
// least significant bit first.
constexpr uint8_t BYTES_IN_OUT = 0x39;
constexpr uint8_t BITS_IN_OUT = 0x3B;
constexpr uint8_t TMS_OUT = 0x4B;
constexpr uint8_t TMS_IN_OUT = 0x6B;
constexpr uint8_t CLOCK_BYTES = 0x8F;
constexpr uint8_t CLOCK_BITS = 0x8E;
constexpr uint8_t TMS_BIT = 0x08;
// Length fields hold the length minus one in 16 bits, so 0xFFFF stands for 65536 bytes.
constexpr uint32_t MAX_BLOCK = 65536;

bool BitAt(const uint8_t* data, uint32_t index)
{
    return ((data[index / 8] >> (index % 8)) & 1u) != 0;
}

} // namespace

// Clocks out count TMS bits, lowest first, while TDI is held at the level in bit 7. Count must be
// 1 to 7, as the length field holds count - 1. For bits 0x1F and count 6 TMS is 1 five times and
// then 0, so m_tms ends false.
void CMpsseEncoder::Tms(uint8_t bits, uint8_t count, bool tdi)
{
    m_bytes.insert(m_bytes.end(), {TMS_OUT, static_cast<uint8_t>(count - 1),
                                   static_cast<uint8_t>((bits & 0x7F) | (tdi ? 0x80 : 0))});
    m_tms = ((bits >> (count - 1)) & 1u) != 0;
}

void CMpsseEncoder::SetBank(uint32_t bank, uint8_t levels, uint8_t outputs)
{
    // Levels 0x5 with TMS high give the value 0x58, and outputs 0x3 give the direction 0x3B. TCK
    // is left low.
    if (bank == 0)
        m_bytes.insert(m_bytes.end(),
                       {SET_LOW, static_cast<uint8_t>((levels & 0x0F) << 4 | (m_tms ? TMS_BIT : 0)),
                        static_cast<uint8_t>((outputs & 0x0F) << 4 | JTAG_OUTPUTS)});
    else
        m_bytes.insert(m_bytes.end(),
                       {SET_HIGH, static_cast<uint8_t>(levels & 0x0F), static_cast<uint8_t>(outputs & 0x0F)});
}

void CMpsseEncoder::ReadBank(uint32_t bank)
{
    m_bytes.push_back(bank == 0 ? READ_LOW : READ_HIGH);
}

void CMpsseEncoder::ClockSetup(uint16_t divisor, bool fastBase)
{
    // Loopback off, the clock base, no adaptive clocking, no three-phase clocking, the divisor.
    m_bytes.insert(m_bytes.end(), {0x85, static_cast<uint8_t>(fastBase ? 0x8A : 0x8B), 0x97, 0x8D, 0x86,
                                   static_cast<uint8_t>(divisor & 0xFF), static_cast<uint8_t>(divisor >> 8)});
}

void CMpsseEncoder::ResetToIdle()
{
    Tms(0x1F, 6, false);
}

uint32_t CMpsseEncoder::Shift(ScanPath path, bool fromPause, uint32_t bitCount, const uint8_t* out,
                              TapEndState end)
{
    // No bits means no commands, so the TAP does not move and no reply is due.
    if (bitCount == 0)
        return 0;
    if (fromPause)
        Tms(0x01, 2, false); // Exit2, Shift
    else if (path == ScanPath::Instruction)
        Tms(0x03, 4, false); // Select-DR, Select-IR, Capture-IR, Shift-IR
    else
        Tms(0x01, 3, false); // Select-DR, Capture-DR, Shift-DR
    // The last bit is held back because TMS must rise together with it to leave Shift. For 18
    // bits, 17 lead: two whole bytes and one leftover bit, so the reply has 2 + 1 + 1 = 4 bytes.
    const uint32_t leading = bitCount - 1;
    const uint32_t wholeBytes = leading / 8;
    const uint32_t leftover = leading % 8;
    for (uint32_t done = 0; done < wholeBytes;)
    {
        const uint32_t block = std::min(wholeBytes - done, MAX_BLOCK);
        m_bytes.insert(m_bytes.end(), {BYTES_IN_OUT, static_cast<uint8_t>((block - 1) & 0xFF),
                                       static_cast<uint8_t>((block - 1) >> 8)});
        m_bytes.insert(m_bytes.end(), out + done, out + done + block);
        done += block;
    }
    if (leftover > 0)
        m_bytes.insert(m_bytes.end(), {BITS_IN_OUT, static_cast<uint8_t>(leftover - 1), out[wholeBytes]});
    // The last bit leaves Shift with TMS 1 and is read back through the TMS command.
    m_bytes.insert(m_bytes.end(),
                   {TMS_IN_OUT, 0x00, static_cast<uint8_t>(BitAt(out, leading) ? 0x81 : 0x01)});
    m_tms = true;
    if (end == TapEndState::RunTestIdle)
        Tms(0x01, 2, false); // Update, Run-Test/Idle
    else
        Tms(0x00, 1, false); // Pause
    return wholeBytes + (leftover > 0 ? 1 : 0) + 1;
}

void CMpsseEncoder::Clocks(uint32_t count)
{
    // TMS keeps its level during these clocks, so after ResetToIdle the TAP stays in
    // Run-Test/Idle. 20 clocks become two bytes (field 1) and four bits (field 3).
    for (uint32_t bytes = count / 8; bytes > 0;)
    {
        const uint32_t block = std::min(bytes, MAX_BLOCK);
        m_bytes.insert(m_bytes.end(), {CLOCK_BYTES, static_cast<uint8_t>((block - 1) & 0xFF),
                                       static_cast<uint8_t>((block - 1) >> 8)});
        bytes -= block;
    }
    if (count % 8 != 0)
        m_bytes.insert(m_bytes.end(), {CLOCK_BITS, static_cast<uint8_t>(count % 8 - 1)});
}

void CMpsseEncoder::UnpackShift(uint32_t bitCount, const uint8_t* reply, uint8_t* in)
{
    if (bitCount == 0)
        return;
    const uint32_t leading = bitCount - 1;
    const uint32_t wholeBytes = leading / 8;
    const uint32_t leftover = leading % 8;
    // Clears the unused top bits, and also the final byte when only the last bit falls into it.
    std::fill(in, in + (bitCount + 7) / 8, 0);
    std::copy(reply, reply + wholeBytes, in);
    uint32_t next = wholeBytes;
    // For 12 bits, three are left over in bits 7-5 of reply[1] and move down by 5; the last bit,
    // from reply[2], then lands in bit 3 of in[1].
    if (leftover > 0)
        in[wholeBytes] = static_cast<uint8_t>(reply[next++] >> (8 - leftover));
    if ((reply[next] & 0x80) != 0)
        in[leading / 8] = static_cast<uint8_t>(in[leading / 8] | 1u << (leading % 8));
}
