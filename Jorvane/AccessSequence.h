#pragma once

#include "BlockRecord.h"
#include "JtagAdapter.h"

#include <cstdint>
#include <vector>

class CAdapterLayer;
class CDiagnostics;

// Register accesses of the chain's selected device, every other device in bypass: one or two DR
// scans per access as the device's protocol and row say.
class CAccessSequence
{
public:
    CAccessSequence(const CAdapterLayer& layer, const CDiagnostics& diagnostics, JtagAdapter& adapter)
        : m_layer(layer), m_diagnostics(diagnostics), m_adapter(adapter)
    {
    }

    // False when the selected device cannot be reached with this offset and value.
    bool CanAccess(uint32_t offset, uint32_t value, bool write) const;
    // Runs one access; false for a failed scan (the adapter is then closed) or an answer that is
    // not ready or carries the error flag.
    bool Run(uint32_t offset, uint32_t& value, bool write);
    // Runs the records in order; values receives one word per read record.
    bool RunBlock(const std::vector<BlockRecord>& records, std::vector<uint32_t>& values);

private:
    CScanBuffer BuildScan(uint32_t offset, uint32_t value, bool write, bool interRequest) const;
    bool ShiftDr(const CScanBuffer& scan, CScanBuffer& output);
    void Fail();

    const CAdapterLayer& m_layer;
    const CDiagnostics& m_diagnostics;
    JtagAdapter& m_adapter;
};
