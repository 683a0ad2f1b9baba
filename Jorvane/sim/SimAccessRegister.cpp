/*
 * Simulates the data register through which a chip's internal registers are accessed, for several
 * scan formats chosen by m_family. One scan is Capture, then Shift once per bit, then Update,
 * which decodes the received bits and performs the access. Read data is kept in m_readData and,
 * except in the CPS-1 formats, appears at the next Capture. Malformed scans go to faults and
 * completed accesses to log, so a caller can check both.
 */
#include "SimAccessRegister.h"

namespace
{

constexpr uint32_t CPS1_WRITE_LENGTH = 55;
constexpr uint32_t CPS1_READ_LENGTH = 71;
constexpr uint32_t CPS1_REQUEST_BITS = 23; // R/W and the 22-bit address
// The 32 data bits end at 39 + 32 = 71, the read length; a write has its data right after the
// request, 23 + 32 = 55.
constexpr uint32_t CPS1_READ_DATA_START = 39;

// Bits before the ready flag of an IRAC request.
uint32_t IracLead(SimFamily family)
{
    switch (family)
    {
    case SimFamily::Irac113:
        return 32 + 18 + 7;
    case SimFamily::Irac120:
        return 32 + 25 + 7;
    case SimFamily::Irac110:
        return 32 + 22;
    default:
        return 12;
    }
}

bool IsIrac(SimFamily family)
{
    return family == SimFamily::Irac113 || family == SimFamily::Irac120 || family == SimFamily::Irac110 ||
           family == SimFamily::Irac68;
}

bool IsCps1(SimFamily family)
{
    return family == SimFamily::Cps1 || family == SimFamily::Cps1ByteAddress;
}

} // namespace

uint32_t CSimAccessRegister::Length() const
{
    if (IsIrac(m_family))
        return IracLead(m_family) + 56;
    if (m_family == SimFamily::Serdes)
        return 18;
    if (m_family == SimFamily::Cps2)
        return 58;
    return CPS1_READ_LENGTH;
}

uint64_t CSimAccessRegister::Field(uint32_t start, uint32_t width) const
{
    uint64_t value = 0;
    for (uint32_t i = 0; i < width; ++i)
    {
        // The first m_otherBits bits of a scan belong to other devices and are skipped; bits that
        // were not received read as 0.
        const size_t index = m_otherBits + start + i;
        if (index < m_received.size() && m_received[index])
            value |= uint64_t{1} << i;
    }
    return value;
}

void CSimAccessRegister::Load(uint64_t value, uint32_t start, uint32_t width)
{
    for (uint32_t i = 0; i < width; ++i)
        m_captured[start + i] = ((value >> i) & 1u) != 0;
}

void CSimAccessRegister::CaptureAnswer()
{
    // The ready flag stays 0 until m_idleClocks has reached READY_CLOCKS again after an access, so
    // a scan made too early sees an answer that is not ready.
    Load(!answerNotReady && m_idleClocks >= READY_CLOCKS ? 1 : 0, 0, 1);
    Load(answerError ? 1 : 0, 1, 1);
    Load(m_readData, 2, 32);
}

void CSimAccessRegister::Capture(uint32_t otherBits)
{
    m_otherBits = otherBits;
    m_received.clear();
    m_captured.assign(Length(), false);
    if (IsIrac(m_family) || m_family == SimFamily::Cps2)
        CaptureAnswer();
    else if (m_family == SimFamily::Serdes)
        Load(m_readData, 0, 16);
}

bool CSimAccessRegister::Shift(bool tdi)
{
    const size_t index = m_received.size();
    const size_t length = m_captured.size();
    // Acts as a shift register of this length: with 18 bits, the 19th bit out is the first one
    // that went in. Capture must have run before, since it sizes m_captured.
    const bool tdo = index < length ? m_captured[index] : m_received[index - length];
    m_received.push_back(tdi);
    // A CPS-1 read answers within the same scan, so the request is decoded as soon as its 23rd bit
    // is in.
    if (IsCps1(m_family) && m_received.size() == m_otherBits + CPS1_REQUEST_BITS)
        DecodeCps1Read();
    return tdo;
}

void CSimAccessRegister::Perform(bool write, uint32_t offset, uint32_t value)
{
    if (write)
        registers[offset] = value;
    else
    {
        // Uses find so that reading an unwritten register gives 0 without creating an entry. A
        // write leaves m_readData unchanged.
        const auto found = registers.find(offset);
        m_readData = found != registers.end() ? found->second : 0;
    }
    log.push_back({write, offset, write ? value : m_readData});
}

void CSimAccessRegister::Update()
{
    // CPS-1 is left out here because its reads and writes differ in length; UpdateCps1 checks them
    // itself. A Serdes scan with one other bit must have 19 bits.
    const uint32_t expected = m_otherBits + (IsCps1(m_family) ? 0 : Length());
    if (!IsCps1(m_family) && m_received.size() != expected)
    {
        faults.push_back("DR scan of " + std::to_string(m_received.size()) + " bits, expected " +
                         std::to_string(expected));
        return;
    }
    if (IsIrac(m_family))
        UpdateIrac();
    else if (m_family == SimFamily::Serdes)
        UpdateSerdes();
    else if (m_family == SimFamily::Cps2)
        UpdateCps2();
    else
        UpdateCps1();
}

void CSimAccessRegister::UpdateIrac()
{
    const uint32_t lead = IracLead(m_family);
    // This format has no idle command, so each scan of the right length performs an access.
    Perform(Field(lead + 34, 1) != 0, static_cast<uint32_t>(Field(lead + 35, 21)),
            static_cast<uint32_t>(Field(lead + 2, 32)));
    m_idleClocks = 0;
}

void CSimAccessRegister::UpdateSerdes()
{
    const uint32_t addressData = static_cast<uint32_t>(Field(0, 16));
    // A write takes two scans, 0 with the address and 1 with the data. A read sends 3 with the
    // address, and the following scan captures the data in its low 16 bits.
    switch (Field(16, 2))
    {
    case 0: // address phase of a write
        m_serdesAddress = addressData;
        break;
    case 1: // data phase of a write
        Perform(true, m_serdesAddress, addressData);
        break;
    case 3: // address phase of a read: the data is fetched for the next capture
        m_serdesAddress = addressData;
        Perform(false, m_serdesAddress, 0);
        break;
    default: // data phase of a read: presents the fetched data again
        break;
    }
}

void CSimAccessRegister::UpdateCps2()
{
    const uint32_t command = static_cast<uint32_t>(Field(34, 2));
    // The field holds a word address: 0x10 selects offset 0x40.
    const uint32_t offset = static_cast<uint32_t>(Field(36, 22)) * 4;
    // Command 0 lets a caller collect the previous answer without starting another access; 2 reads
    // and 3 writes.
    if (command == 0)
        return;
    if (command == 1)
    {
        faults.push_back("CPS-2 command 1");
        return;
    }
    Perform(command == 3, offset, static_cast<uint32_t>(Field(2, 32)));
    m_idleClocks = 0;
}

void CSimAccessRegister::DecodeCps1Read()
{
    if (Field(0, 1) == 0)
        return;
    const uint32_t address = static_cast<uint32_t>(Field(1, 22));
    // Offset 0x40 is requested as 0x10 in the Cps1 family and as 0x40 in the byte-addressed one.
    const uint32_t offset = m_family == SimFamily::Cps1 ? address * 4 : address;
    const auto found = registers.find(offset);
    m_readData = found != registers.end() ? found->second : 0;
    Load(m_readData, CPS1_READ_DATA_START, 32);
}

void CSimAccessRegister::UpdateCps1()
{
    const size_t length = m_received.size() - m_otherBits;
    const bool read = Field(0, 1) != 0;
    const uint32_t address = static_cast<uint32_t>(Field(1, 22));
    const uint32_t offset = m_family == SimFamily::Cps1 ? address * 4 : address;
    // The data was already fetched during the shift, so the read is only logged here, once its
    // full length is confirmed.
    if (read && length == CPS1_READ_LENGTH)
        log.push_back({false, offset, m_readData});
    else if (!read && length == CPS1_WRITE_LENGTH)
        Perform(true, offset, static_cast<uint32_t>(Field(23, 32)));
    else
        faults.push_back("CPS-1 scan of " + std::to_string(length) + " bits with R/W " + (read ? "1" : "0"));
}
