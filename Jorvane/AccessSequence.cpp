/*
 * Carries out register accesses on the chain's selected device as data-register scans that span
 * the whole chain. Run builds a scan, shifts it through the adapter layer and decodes the answer
 * at the selected device's place in the returned bits. Fits and Run index the chain by the
 * selected entry without a check, so SelectedReachable must have returned true first. No
 * instruction scan is made here, so the select and bypass instructions must already be loaded.
 */
#include "AccessSequence.h"

#include "AdapterLayer.h"
#include "Diagnostics.h"

namespace
{

constexpr uint32_t CLOCKS_BETWEEN_SCANS = 33;

} // namespace

bool CAccessSequence::SelectedReachable() const
{
    const Chain& chain = m_adapter.chain;
    if (!m_adapter.link.IsOpen() || chain.selected < 0 ||
        static_cast<uint32_t>(chain.selected) >= chain.count)
        return false;
    const ChainEntry& entry = chain.entries[static_cast<uint32_t>(chain.selected)];
    return entry.name != nullptr && entry.protocol != nullptr && HasRequest(*entry.protocol);
}

bool CAccessSequence::Fits(uint32_t offset, uint32_t value, bool write) const
{
    const ChainEntry& entry = m_adapter.chain.entries[static_cast<uint32_t>(m_adapter.chain.selected)];
    return FitsFields(*entry.protocol, offset, value, write);
}

CScanBuffer CAccessSequence::BuildScan(uint32_t offset, uint32_t value, bool write, bool interRequest) const
{
    CScanBuffer scan;
    const Chain& chain = m_adapter.chain;
    for (uint32_t i = 0; i < chain.count; ++i)
    {
        // One bit per bypassed device, in entry order: with three devices and entry 1 selected,
        // the scan is a zero, the request, a zero.
        if (static_cast<int32_t>(i) != chain.selected)
            scan.AppendZeros(1);
        else if (interRequest)
            AppendInterRequest(*chain.entries[i].protocol, scan, offset, value, write);
        else
            AppendRequest(*chain.entries[i].protocol, scan, offset, value, write);
    }
    return scan;
}

void CAccessSequence::Fail()
{
    m_layer.Close(m_adapter.link);
    m_adapter.closedByFailure = true;
}

bool CAccessSequence::ShiftDr(const CScanBuffer& scan, CScanBuffer& output)
{
    std::vector<uint8_t> bytes = scan.OutputSpace();
    if (!m_layer.Shift(m_adapter.link, ScanPath::Data, scan.BitCount(), scan.Bytes().data(), bytes.data(),
                       TapEndState::RunTestIdle))
        return false;
    output = CScanBuffer(std::move(bytes), scan.BitCount());
    return true;
}

bool CAccessSequence::Run(uint32_t offset, uint32_t& value, bool write)
{
    const Chain& chain = m_adapter.chain;
    const ChainEntry& entry = chain.entries[static_cast<uint32_t>(chain.selected)];
    CScanBuffer response;
    if (!ShiftDr(BuildScan(offset, value, write, false), response))
    {
        Fail();
        return false;
    }
    // The second scan overwrites response, so for these devices only the answer to the
    // inter-request is decoded.
    if (!entry.singleScan)
    {
        if (m_layer.Clocks(m_adapter.link, CLOCKS_BETWEEN_SCANS) != 0 ||
            !ShiftDr(BuildScan(offset, value, write, true), response))
        {
            Fail();
            return false;
        }
    }
    // Each entry before the selected one puts one bypass bit in front; with entry 2 selected, two
    // bits are dropped.
    response.Skip(static_cast<uint32_t>(chain.selected));
    uint32_t answer = 0;
    // The scan itself worked, so the adapter stays open and value is left unchanged.
    if (TakeResponse(*entry.protocol, response, answer, m_diagnostics) != AccessAnswer::Ok)
        return false;
    if (!write)
        value = answer;
    return true;
}

bool CAccessSequence::RunBlock(const std::vector<BlockRecord>& records, std::vector<uint32_t>& values)
{
    for (const BlockRecord& record : records)
    {
        const bool write = record.kind == BlockKind::Write;
        uint32_t value = record.value;
        // The first failure ends the block, with values keeping the reads done so far; a dummy
        // read runs but its word is dropped.
        if (!Run(record.offset, value, write))
            return false;
        if (record.kind == BlockKind::Read)
            values.push_back(value);
    }
    return true;
}
