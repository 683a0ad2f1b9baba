/*
 * Drives channel A of an FT2232H as a JTAG master directly over a libftdi context. Each operation
 * queues commands in m_encoder, sends them in one write and, where an answer is due, collects
 * exactly the bytes expected. Start has to succeed first, since it selects MPSSE mode and proves
 * that commands and answers are in step; InitMaster then sets the clock and brings the TAP to a
 * known state. The pause fields carry the TAP position from one Shift to the next.
 */
#include "LibftdiPort.h"

#include <chrono>
#include <ftdi.h>

namespace
{

constexpr auto REPLY_DEADLINE = std::chrono::seconds(1);
constexpr uint8_t BAD_COMMAND = 0xAA;
constexpr uint8_t BAD_COMMAND_ANSWER = 0xFA;

} // namespace

CLibftdiPort::~CLibftdiPort()
{
    // The mode is reset while the device is still open, and the context is freed last because both
    // earlier calls need it.
    ftdi_set_bitmode(m_context, 0, BITMODE_RESET);
    ftdi_usb_close(m_context);
    ftdi_free(m_context);
}

bool CLibftdiPort::Failed(const char* what)
{
    m_error = std::string(what) + ": " + ftdi_get_error_string(m_context);
    return false;
}

bool CLibftdiPort::Start()
{
    // The flush comes last so that stale bytes cannot be mistaken for the two-byte answer read
    // below.
    if (ftdi_usb_reset(m_context) < 0 || ftdi_set_latency_timer(m_context, 2) < 0 ||
        ftdi_set_bitmode(m_context, 0, BITMODE_RESET) < 0 ||
        ftdi_set_bitmode(m_context, CMpsseEncoder::JTAG_OUTPUTS, BITMODE_MPSSE) < 0 ||
        ftdi_tcioflush(m_context) < 0)
        return Failed("MPSSE set-up");
    // An MPSSE engine answers an unknown opcode with 0xFA followed by that opcode, so this pair
    // shows that the byte stream is aligned.
    const uint8_t bad = BAD_COMMAND;
    uint8_t answer[2] = {};
    if (ftdi_write_data(m_context, &bad, 1) != 1 || !Receive(answer, 2))
        return Failed("MPSSE synchronisation");
    if (answer[0] != BAD_COMMAND_ANSWER || answer[1] != BAD_COMMAND)
    {
        m_error = "MPSSE synchronisation: unexpected answer";
        return false;
    }
    return true;
}

bool CLibftdiPort::Send()
{
    const std::vector<uint8_t>& bytes = m_encoder.Bytes();
    const int size = static_cast<int>(bytes.size());
    const bool sent = ftdi_write_data(m_context, bytes.data(), size) == size;
    // Cleared after a failed write too, so that the next operation does not send these commands
    // again.
    m_encoder.Clear();
    return sent || Failed("write");
}

bool CLibftdiPort::Receive(uint8_t* data, uint32_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + REPLY_DEADLINE;
    uint32_t got = 0;
    while (got < count)
    {
        // A read may return 0 while nothing has arrived, so the loop polls. The deadline covers
        // the whole reply, and a reply completed by the latest read is accepted even if it is
        // late.
        const int n = ftdi_read_data(m_context, data + got, static_cast<int>(count - got));
        if (n < 0)
            return Failed("read");
        got += static_cast<uint32_t>(n);
        if (got < count && std::chrono::steady_clock::now() > deadline)
        {
            m_error = "read: the adapter did not answer in time";
            return false;
        }
    }
    return true;
}

bool CLibftdiPort::SetBank(uint32_t bank, uint8_t levels, uint8_t outputs)
{
    m_encoder.SetBank(bank, levels, outputs);
    return Send();
}

bool CLibftdiPort::GetBank(uint32_t bank, uint8_t& levels)
{
    m_encoder.ReadBank(bank);
    m_encoder.SendImmediate();
    uint8_t pins = 0;
    if (!Send() || !Receive(&pins, 1))
        return false;
    // Bank 0 shares its byte with the JTAG lines and sits in the upper half: pins 0xA3 give levels
    // 0x0A.
    levels = static_cast<uint8_t>(bank == 0 ? pins >> 4 : pins & 0x0F);
    return true;
}

bool CLibftdiPort::InitMaster(uint32_t divisor, bool fastBase)
{
    // The command has 16 bits for the divisor. Without the clamp 0x10000 would wrap to 0 and
    // select the fastest clock instead of a slow one.
    m_encoder.ClockSetup(static_cast<uint16_t>(divisor > 0xFFFF ? 0xFFFF : divisor), fastBase);
    m_encoder.ResetToIdle();
    m_inPause = false;
    return Send();
}

bool CLibftdiPort::Shift(ScanPath path, uint32_t bitCount, const uint8_t* out, uint8_t* in, TapEndState end)
{
    // Only a pause in the same register can be continued.
    const bool fromPause = m_inPause && m_pausePath == path;
    if (m_inPause && !fromPause)
        m_encoder.ResetToIdle(); // a pause of the other register: start again from a known state
    const uint32_t replyBytes = m_encoder.Shift(path, fromPause, bitCount, out, end);
    m_encoder.SendImmediate();
    std::vector<uint8_t> reply(replyBytes);
    if (!Send() || !Receive(reply.data(), replyBytes))
        return false;
    CMpsseEncoder::UnpackShift(bitCount, reply.data(), in);
    m_inPause = end == TapEndState::Pause;
    m_pausePath = path;
    return true;
}

bool CLibftdiPort::Clocks(uint32_t count)
{
    m_encoder.Clocks(count);
    return Send();
}
