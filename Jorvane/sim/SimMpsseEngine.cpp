#include "SimMpsseEngine.h"

namespace
{

bool IsShift(TapState state)
{
    return state == TapState::ShiftDr || state == TapState::ShiftIr;
}

bool IsExit1(TapState state)
{
    return state == TapState::Exit1Dr || state == TapState::Exit1Ir;
}

// Bytes of each command, the opcode included; data-byte commands add their payload.
size_t CommandLength(const uint8_t* data, size_t size, size_t at)
{
    switch (data[at])
    {
    case 0x80:
    case 0x82:
    case 0x86:
    case 0x8F:
    case 0x3B:
    case 0x1B:
    case 0x4B:
    case 0x6B:
        return 3;
    case 0x8E:
        return 2;
    case 0x39:
    case 0x19:
        return at + 2 < size ? 3 + (data[at + 1] | data[at + 2] << 8) + 1 : 3;
    default:
        return 1;
    }
}

} // namespace

bool CSimMpsseEngine::Clock(bool tms, bool tdi)
{
    const TapState before = m_tap.State();
    if (IsShift(before))
        ++m_shiftBits;
    m_tap.Step(tms);
    const TapState after = m_tap.State();
    if (IsShift(after) && !IsShift(before))
        m_shiftBits = 0;
    if (IsExit1(before) && !IsShift(after))
        m_pod->scans.push_back({before == TapState::Exit1Ir, m_shiftBits,
                                after == TapState::PauseDr || after == TapState::PauseIr});
    return m_pod->Clock(tms, tdi);
}

// The chip reads TDO into the top of the reply byte, so k bits end in bits 8-k to 7.
uint8_t CSimMpsseEngine::ShiftBits(uint8_t bits, uint32_t count, bool tmsCommand, bool tdi)
{
    uint8_t reply = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const bool bit = ((bits >> i) & 1u) != 0;
        const bool tdo = tmsCommand ? Clock(bit, tdi) : Clock(m_tms, bit);
        if (tmsCommand)
            m_tms = bit;
        reply = static_cast<uint8_t>(reply >> 1 | (tdo ? 0x80 : 0));
    }
    return reply;
}

void CSimMpsseEngine::FlushClockRun()
{
    if (m_clockRun > 0)
        m_pod->clockRuns.push_back(m_clockRun);
    m_clockRun = 0;
}

size_t CSimMpsseEngine::Command(const uint8_t* data, size_t size, size_t at, bool run)
{
    const size_t length = CommandLength(data, size, at);
    if (!run || at + length > size)
        return at + length;
    const uint8_t opcode = data[at];
    const uint8_t a = length > 1 ? data[at + 1] : 0;
    const uint8_t b = length > 2 ? data[at + 2] : 0;
    if (opcode != 0x8E && opcode != 0x8F)
        FlushClockRun();
    switch (opcode)
    {
    case 0x80:
    case 0x82:
    case 0x81:
    case 0x83:
        Pins(opcode, a, b);
        break;
    case 0x86:
        m_pod->divisor = static_cast<uint32_t>(a | b << 8);
        break;
    case 0x8A:
    case 0x8B:
        m_pod->fastBase = opcode == 0x8A;
        break;
    case 0x39:
    case 0x19:
    case 0x3B:
    case 0x1B:
    case 0x4B:
    case 0x6B:
        Shift(opcode, data + at, length);
        break;
    case 0x8F:
    case 0x8E:
        ClockOnly(opcode, a, b);
        break;
    case 0x85:
    case 0x87:
    case 0x8C:
    case 0x8D:
    case 0x97:
        break;
    default: // not a command: the chip answers 0xFA and the byte
        m_reply.insert(m_reply.end(), {0xFA, opcode});
        break;
    }
    return at + length;
}

// Sets the low (0x80) or high (0x82) bank of pins, or reads it back (0x81, 0x83).
void CSimMpsseEngine::Pins(uint8_t opcode, uint8_t value, uint8_t direction)
{
    switch (opcode)
    {
    case 0x80:
        m_tms = (value & 0x08) != 0;
        m_tdi = (value & 0x02) != 0;
        m_pod->SetBank(0, static_cast<uint8_t>(value >> 4), static_cast<uint8_t>(direction >> 4));
        break;
    case 0x82:
        m_pod->SetBank(1, value & 0x0F, direction & 0x0F);
        break;
    case 0x81:
        m_reply.push_back(static_cast<uint8_t>(m_pod->ReadBank(0) << 4 | (m_tms ? 0x08 : 0)));
        break;
    default:
        m_reply.push_back(m_pod->ReadBank(1));
        break;
    }
}

// The shift commands at command (length bytes): whole bytes of TDI (0x19, 0x39), bits of TDI (0x1B,
// 0x3B) or bits of TMS (0x4B, 0x6B); the ones with bit 5 set read TDO back.
void CSimMpsseEngine::Shift(uint8_t opcode, const uint8_t* command, size_t length)
{
    const bool read = (opcode & 0x20) != 0;
    const uint8_t a = command[1], b = command[2];
    switch (opcode)
    {
    case 0x39:
    case 0x19:
        for (size_t i = 3; i < length; ++i)
        {
            const uint8_t in = ShiftBits(command[i], 8, false, false);
            if (read)
                m_reply.push_back(in);
        }
        break;
    case 0x3B:
    case 0x1B:
    {
        const uint8_t in = ShiftBits(b, a + 1u, false, false);
        if (read)
            m_reply.push_back(in);
        break;
    }
    default:
    {
        m_tdi = (b & 0x80) != 0;
        const uint8_t in = ShiftBits(b & 0x7F, a + 1u, true, m_tdi);
        if (read)
            m_reply.push_back(in);
        break;
    }
    }
}

// Clocks with no data: a + 1 bits (0x8E) or (a, b) + 1 bytes of them (0x8F).
void CSimMpsseEngine::ClockOnly(uint8_t opcode, uint8_t a, uint8_t b)
{
    const uint32_t clocks = opcode == 0x8E ? a + 1u : (a | b << 8) * 8u + 8u;
    for (uint32_t i = 0; i < clocks; ++i)
        Clock(m_tms, m_tdi);
    m_clockRun += clocks;
}

// The pod's fault knobs: a failing GPIO write, a failing master set-up, a shift whose reply is
// lost on the way back.
bool CSimMpsseEngine::InjectFault(const uint8_t* data, size_t size)
{
    bool gpio = false;
    bool divisor = false;
    bool shift = false;
    for (size_t at = 0; at < size; at = Command(data, size, at, false))
    {
        gpio = gpio || data[at] == 0x80 || data[at] == 0x82;
        divisor = divisor || data[at] == 0x86;
        shift = shift || data[at] == 0x6B;
    }
    if ((gpio && m_pod->failGpio) || (divisor && m_pod->failInit))
    {
        m_error = "simulated USB write failure";
        return true;
    }
    if (shift && m_pod->shiftsBeforeFailure >= 0 && m_pod->shiftsBeforeFailure-- == 0)
        m_failRead = true;
    return false;
}

bool CSimMpsseEngine::Write(const uint8_t* data, size_t size)
{
    if (InjectFault(data, size))
        return false;
    for (size_t at = 0; at < size;)
        at = Command(data, size, at, true);
    FlushClockRun();
    return true;
}

int32_t CSimMpsseEngine::Read(uint8_t* data, size_t size)
{
    if (m_failRead)
    {
        m_failRead = false;
        m_reply.clear();
        m_error = "simulated USB read failure";
        return -1;
    }
    size_t n = 0;
    for (; n < size && !m_reply.empty(); ++n)
    {
        data[n] = m_reply.front();
        m_reply.pop_front();
    }
    return static_cast<int32_t>(n);
}
