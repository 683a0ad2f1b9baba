/*
 * Runs JTAG operations over any byte transport that leads to an MPSSE engine. An operation fills
 * m_encoder, Send empties it into the transport, and Receive waits for as many bytes as the queued
 * commands produce. Synchronise is meant for a transport already in MPSSE mode, and InitMaster
 * should precede the first Shift, which assumes that the TAP rests in Run-Test/Idle or in the
 * recorded pause.
 */
#include "MpssePort.h"

#include <chrono>
#include <vector>

namespace
{

constexpr auto REPLY_DEADLINE = std::chrono::seconds(1);
constexpr uint8_t BAD_COMMAND = 0xAA;
constexpr uint8_t BAD_COMMAND_ANSWER = 0xFA;

} // namespace

bool CMpssePort::Failed(const char* what)
{
    m_error = std::string(what) + ": " + m_transport->ErrorText();
    return false;
}

bool CMpssePort::Synchronise()
{
    const uint8_t bad = BAD_COMMAND;
    uint8_t answer[2] = {};
    if (!m_transport->Write(&bad, 1) || !Receive(answer, 2))
        return Failed("MPSSE synchronisation");
    // Both bytes must match: the second echoes the opcode sent and so ties the answer to this
    // command.
    if (answer[0] != BAD_COMMAND_ANSWER || answer[1] != BAD_COMMAND)
    {
        m_error = "MPSSE synchronisation: unexpected answer";
        return false;
    }
    return true;
}

bool CMpssePort::Send()
{
    const std::vector<uint8_t>& bytes = m_encoder.Bytes();
    const bool sent = m_transport->Write(bytes.data(), bytes.size());
    // The encoder is emptied whatever the outcome, so commands of one call never leak into the
    // next.
    m_encoder.Clear();
    return sent || Failed("write");
}

bool CMpssePort::Receive(uint8_t* data, uint32_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + REPLY_DEADLINE;
    uint32_t got = 0;
    while (got < count)
    {
        const int32_t n = m_transport->Read(data + got, count - got);
        if (n < 0)
            return Failed("read");
        got += static_cast<uint32_t>(n);
        // Time is checked only while bytes are missing. A count of 0 never enters the loop and
        // succeeds at once.
        if (got < count && std::chrono::steady_clock::now() > deadline)
        {
            m_error = "read: the adapter did not answer in time";
            return false;
        }
    }
    return true;
}

bool CMpssePort::SetBank(uint32_t bank, uint8_t levels, uint8_t outputs)
{
    m_encoder.SetBank(bank, levels, outputs);
    return Send();
}

bool CMpssePort::GetBank(uint32_t bank, uint8_t& levels)
{
    m_encoder.ReadBank(bank);
    // Makes the chip return the byte now instead of holding it until its latency timer expires.
    m_encoder.SendImmediate();
    uint8_t pins = 0;
    if (!Send() || !Receive(&pins, 1))
        return false;
    levels = static_cast<uint8_t>(bank == 0 ? pins >> 4 : pins & 0x0F);
    return true;
}

bool CMpssePort::InitMaster(uint32_t divisor, bool fastBase)
{
    // Larger divisors are held at 0xFFFF, the slowest setting, rather than losing their upper
    // bits.
    m_encoder.ClockSetup(static_cast<uint16_t>(divisor > 0xFFFF ? 0xFFFF : divisor), fastBase);
    m_encoder.ResetToIdle();
    m_inPause = false;
    return Send();
}

bool CMpssePort::Shift(ScanPath path, uint32_t bitCount, const uint8_t* out, uint8_t* in, TapEndState end)
{
    const bool fromPause = m_inPause && m_pausePath == path;
    if (m_inPause && !fromPause)
        m_encoder.ResetToIdle(); // a pause of the other register: start again from a known state
    const uint32_t replyBytes = m_encoder.Shift(path, fromPause, bitCount, out, end);
    m_encoder.SendImmediate();
    std::vector<uint8_t> reply(replyBytes);
    if (!Send() || !Receive(reply.data(), replyBytes))
        return false;
    // The caller's buffer needs (bitCount + 7) / 8 bytes, and it is written only once the full
    // reply is here.
    CMpsseEncoder::UnpackShift(bitCount, reply.data(), in);
    m_inPause = end == TapEndState::Pause;
    m_pausePath = path;
    return true;
}

bool CMpssePort::Clocks(uint32_t count)
{
    m_encoder.Clocks(count);
    return Send();
}
