#pragma once

#include "IDT_DFE_Lane.h"
#include "IDT_DFE_Params.h"

#include <cstdint>
#include <optional>

// The equaliser procedures on one lane: the scans (by ratio, or one tap at a time) for the widest
// error-free window, the adjuster that walks taps towards fewer errors, and the monitor of a lane's
// errors over time. Each returns 0 when it ran to its end, TW_ERR_USER_ABORT after Cancel, or the
// status of the failure that stopped it (a failed access, a link gone down).
//
// A search always ends on the best setting it found: at its end and after Cancel the lane is loaded
// with it, never left on the last setting tried. After a failure nothing more is written.
class CIDT_DFE_Search
{
public:
    explicit CIDT_DFE_Search(CIDT_DFE_Lane& lane) : m_lane(lane) {}

    int32_t Scan(const DfeScanParams& params);
    int32_t Adjust(const DfeAdjustParams& params);
    int32_t Monitor(const DfeMonitorParams& params);

    // The setting the last run left on the lane (none after a failure or when it measured nothing).
    const std::optional<DfeTaps>& Result() const { return m_result; }
    // Measurements the scan will make: its progress range.
    static uint64_t PlannedMeasurements(const DfeScanParams& params);
    // The final error count of the last adjust.
    uint64_t FinalCount() const { return m_finalCount; }
    // Whether the last monitor run crossed its fail threshold.
    bool MonitorFailed() const { return m_failed; }

private:
    struct Window;
    int32_t RatioScan(const DfeScanParams& params);
    int32_t OneAtATimeScan(const DfeScanParams& params);
    int32_t PrepareRatioScan(DfeTaps& start);
    // Steps to taps, resets the port, clears the counters and measures n reads.
    int32_t MeasureAt(const DfeTaps& taps, uint64_t reads, uint64_t& errors);
    // Steps the lane to taps, resets the port and takes one read, which clears the error counters.
    int32_t Settle(const DfeTaps& taps);
    // One measurement of a scan: logged, counted into the window along the swept tap's value.
    int32_t Sample(const DfeTaps& taps, int32_t value, uint64_t reads, uint64_t maxErrs, Window& window);
    // Loads the setting the run ends on and says which it is.
    int32_t Finish(const DfeTaps& taps, const char* heading);
    void NoteLowest(const DfeTaps& taps, uint64_t errors);
    int32_t TryAdjust(DfeTaps& current, int k, int32_t d, uint32_t iter, size_t seq, uint64_t reads,
                      uint64_t& best, int& direction);

    CIDT_DFE_Lane& m_lane;
    std::optional<DfeTaps> m_result;
    std::optional<DfeTaps> m_lowest;
    uint64_t m_lowestCount = 0;
    uint64_t m_finalCount = 0;
    bool m_failed = false;
};
