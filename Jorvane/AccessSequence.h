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

    // Whether the chain has a selected device with a name and a request operation.
    bool SelectedReachable() const;
    // Whether the offset and value fit the selected device's fields.
    bool Fits(uint32_t offset, uint32_t value, bool write) const;
    // Closes the adapter so that the next access opens it again.
    void Fail();
    // Runs one access; false for a failed scan (the adapter is then closed) or an answer that is
    // not ready or carries the error flag.
    bool Run(uint32_t offset, uint32_t& value, bool write);
    // Runs the records in order; values receives one word per read record.
    bool RunBlock(const std::vector<BlockRecord>& records, std::vector<uint32_t>& values);

private:
    CScanBuffer BuildScan(uint32_t offset, uint32_t value, bool write, bool interRequest) const;
    bool ShiftDr(const CScanBuffer& scan, CScanBuffer& output);

    const CAdapterLayer& m_layer;
    const CDiagnostics& m_diagnostics;
    JtagAdapter& m_adapter;
};
