/*
 * Builds packets from register writes, holds one captured packet per port and matches passing
 * packets against comparators. A data write followed by a control write adds one word to a packet;
 * a control write with the send bit queues it until TakeInjected fetches it. Inspect and Capture
 * receive images from outside and leave counts and captured words for later reads. Both depend on
 * mode bits noted from earlier Device Control writes.
 */
#include "SimCpsPacketGen.h"

#include "SimPE.h"

namespace
{
constexpr uint32_t kDeviceControl = 0xF2000C;
constexpr uint32_t kPgcMode = 1u << 28;
constexpr uint32_t kTraceOn = 1u << 15;
constexpr uint32_t kPortOpsBase = 0xF40004, kPortStride = 0x100;
constexpr uint32_t kInternalLoop = 1u << 21;
constexpr uint32_t kPgcBase = 0x100100, kPgcStride = 0x10;
constexpr uint32_t kFirst = 1u << 10, kLast = 1u << 11, kGenerate = 1u << 12, kCapture = 1u << 13,
                   kReadCapture = 1u << 14, kReceived = 1u << 15, kSend = 1u << 16;
constexpr uint32_t kComparatorBase = 0xE40000, kComparatorStride = 0x28, kComparatorBytes = 20;
} // namespace

CSimCpsPacketGen::CSimCpsPacketGen(uint32_t numPorts) : m_ports(numPorts) {}

bool CSimCpsPacketGen::PgcRegister(uint32_t offset, uint32_t& port, bool& data) const
{
    if (offset < kPgcBase || offset >= kPgcBase + kPgcStride * m_ports.size() || offset % 4 != 0)
        return false;
    port = (offset - kPgcBase) / kPgcStride;
    const uint32_t word = (offset - kPgcBase) % kPgcStride;
    data = word == 4;
    // Offsets are multiples of 4, so only words 0 (control) and 4 (data) pass: 100114h is the data
    // register of port 1.
    return word <= 4;
}

bool CSimCpsPacketGen::ComparatorWord(uint32_t offset, uint32_t& port, uint32_t& comparator,
                                      uint32_t& word) const
{
    if (offset < kComparatorBase || offset >= kComparatorBase + kPortStride * m_ports.size() || offset % 4)
        return false;
    port = (offset - kComparatorBase) / kPortStride;
    const uint32_t at = (offset - kComparatorBase) % kPortStride;
    comparator = at / kComparatorStride;
    // Offset E4013Ch gives port 1 and 3Ch within it, so comparator 1, word 5, its first mask word.
    // The four comparators fill A0h of the 100h per port; the rest is refused.
    word = at % kComparatorStride / 4;
    return comparator < 4;
}

bool CSimCpsPacketGen::Read(uint32_t offset, uint32_t* value)
{
    uint32_t port = 0, comparator = 0, word = 0;
    bool data = false;
    if (ComparatorWord(offset, port, comparator, word))
        return *value = m_ports[port].comparators[comparator][word], true;
    if (!PgcRegister(offset, port, data))
        return false;
    Port& p = m_ports[port];
    if (!data)
        return *value = p.control, true;
    *value = p.readAt < p.captured.size() ? p.captured[p.readAt] : 0;
    // Each data read moves on by one word, and reads past the end give 0. The position returns to
    // the start when the capture is armed or filled again.
    ++p.readAt;
    return true;
}

bool CSimCpsPacketGen::Write(uint32_t offset, uint32_t value)
{
    if (offset == kDeviceControl)
        m_deviceControl = value;
    if (offset >= kPortOpsBase && offset < kPortOpsBase + kPortStride * m_ports.size() &&
        (offset - kPortOpsBase) % kPortStride == 0)
        m_ports[(offset - kPortOpsBase) / kPortStride].operation = value;
    uint32_t port = 0, comparator = 0, word = 0;
    bool data = false;
    if (ComparatorWord(offset, port, comparator, word))
        return m_ports[port].comparators[comparator][word] = value, true;
    if (!PgcRegister(offset, port, data))
        return false;
    Port& p = m_ports[port];
    // A second data write before the control write replaces the first.
    if (data)
        p.data = value;
    else
        WriteControl(port, p, value);
    return true;
}

// The order of steps matters: the pending word joins the packet before the send check, so one
// control write can add the last word and send.
void CSimCpsPacketGen::WriteControl(uint32_t port, Port& p, uint32_t value)
{
    // Arming the capture forgets the last one; reading it keeps it.
    if ((value & kCapture) && !(value & kReadCapture))
        p.captured.clear(), p.readAt = 0;
    // Each control write after a data write takes the word into the packet; the first word starts it.
    if ((value & kGenerate) && p.data)
    {
        // The packet is kept after sending, so another send without new data repeats it, and words
        // without the first bit are appended to it.
        if (value & kFirst)
            p.transmit.clear();
        p.transmit.push_back(*p.data);
    }
    // Dropped even when the generate bit was off, so a word serves one control write at most.
    p.data.reset();
    // The received bit is status the host cannot set: it is taken from the old control value,
    // which must be read before the next line replaces it. Arming has emptied the capture by now
    // and so clears the bit.
    const bool received = !p.captured.empty() && (p.control & kReceived);
    p.control = (value & ~(kReceived | kSend)) | (received ? kReceived : 0);
    // The send bit is acted on here but not stored, so it reads back as 0.
    if ((value & kSend) && (value & kGenerate) && (m_deviceControl & kPgcMode) && !p.transmit.empty())
    {
        SimInjectedPacket packet{port, {}, (p.operation & kInternalLoop) != 0};
        // Most significant byte first: 12345678h becomes 12, 34, 56, 78. The image length is
        // therefore a multiple of four.
        for (uint32_t w : p.transmit)
            for (int shift = 24; shift >= 0; shift -= 8)
                packet.image.push_back(static_cast<uint8_t>(w >> shift));
        m_injected.push_back(std::move(packet));
    }
}

std::optional<SimInjectedPacket> CSimCpsPacketGen::TakeInjected()
{
    if (m_injected.empty())
        return std::nullopt;
    SimInjectedPacket packet = std::move(m_injected.front());
    m_injected.erase(m_injected.begin());
    return packet;
}

// Byte 5, for example, is compared with bits 23 to 16 of value word 1 under mask word 6. Bytes
// past the end of the image count as 0, and an all-zero mask matches every packet.
bool CSimCpsPacketGen::Matches(const Port& p, uint32_t comparator, const std::vector<uint8_t>& image) const
{
    const auto& words = p.comparators[comparator];
    for (uint32_t i = 0; i < kComparatorBytes; ++i)
    {
        const uint32_t shift = 24 - 8 * (i % 4);
        const uint8_t value = static_cast<uint8_t>(words[i / 4] >> shift);
        const uint8_t mask = static_cast<uint8_t>(words[5 + i / 4] >> shift);
        const uint8_t byte = i < image.size() ? image[i] : 0;
        if ((byte ^ value) & mask)
            return false;
    }
    return true;
}

bool CSimCpsPacketGen::Inspect(CSimPE& pe, uint32_t port, const std::vector<uint8_t>& image)
{
    if (port >= m_ports.size() || !(m_deviceControl & kTraceOn))
        return false;
    const Port& p = m_ports[port];
    SimPortTraffic& traffic = pe.Port(port).traffic;
    bool filtered = false;
    // All four comparators are tried even after a match, so one packet can raise several counts
    // and be traced more than once.
    for (uint32_t k = 0; k < 4; ++k)
    {
        const bool trace = p.operation & (1u << (9 + k));
        const bool filter = p.operation & (1u << (13 + k));
        if ((!trace && !filter) || !Matches(p, k, image))
            continue;
        if (trace)
            ++traffic.traceMatches[k], ++m_traced;
        if (filter)
            ++traffic.filterMatches[k], filtered = true;
    }
    return filtered;
}

bool CSimCpsPacketGen::Capture(uint32_t port, const std::vector<uint8_t>& image)
{
    if (port >= m_ports.size() || !(m_deviceControl & kPgcMode))
        return false;
    Port& p = m_ports[port];
    // A held capture is not overwritten; later packets pass by until the host arms again.
    if (!(p.control & kCapture) || (p.control & kReceived))
        return false;
    p.captured.clear();
    for (size_t i = 0; i < image.size(); i += 4)
    {
        // The last word is filled with zero bytes at its low end: 6 bytes give two words, the
        // second with its data in the upper half.
        uint32_t word = 0;
        for (size_t b = 0; b < 4; ++b)
            word = word << 8 | (i + b < image.size() ? image[i + b] : 0);
        p.captured.push_back(word);
    }
    p.readAt = 0;
    p.control |= kReceived;
    return true;
}
