#pragma once

#include "ProbeConnection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CPEPrimitive;
class CRioHal;

// While it lives, the target-access object runs on the recording target: every maintenance write is
// kept here as it was asked (address, value size, stride, values) and reaches no device; a read is
// answered with what the recording wrote there before, else with the PE's uploaded value, and fails
// only when neither is known. The connection kind and the recorder are put back as it goes, whatever
// happened in between.
class CMaintRecording
{
public:
    struct Write
    {
        uint32_t destId;
        uint8_t hopCount;
        uint32_t offset;
        uint32_t size;
        uint32_t stride;
        std::vector<uint32_t> values;
    };

    CMaintRecording(CRioHal& hal, const CPEPrimitive* pe);
    ~CMaintRecording();
    CMaintRecording(const CMaintRecording&) = delete;
    CMaintRecording& operator=(const CMaintRecording&) = delete;

    const std::vector<Write>& Writes() const { return m_writes; }
    // The first register a read could not be answered for.
    std::optional<uint32_t> UnansweredRead() const { return m_unanswered; }

private:
    int32_t Record(bool write, uint32_t size, uint32_t destId, uint8_t hopCount, uint32_t offset,
                   uint8_t* data, uint32_t wordCount, uint32_t stride);
    bool Answer(uint32_t offset, uint32_t& value) const;

    CRioHal& m_hal;
    const CPEPrimitive* m_pe;
    CProbeConnection* m_connection;
    int32_t m_kind = 0;
    std::unique_ptr<CProbeConnection> m_own; // the recording target when no link is open
    std::vector<Write> m_writes;
    std::map<uint32_t, uint32_t> m_written;
    std::optional<uint32_t> m_unanswered;
};
