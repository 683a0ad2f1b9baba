#pragma once

#include "CpsLaneTarget.h"
#include "IDT_DFE_Params.h"

#include <cstdint>
#include <optional>
#include <string>

// Runs one equaliser procedure on a lane inside the progress window: its caption and status, the log in
// the details pane, the bar over the measurements planned, Cancel, and at the end Close and Copy while
// the window is pinned. A failure is reported in a message box.
class CIDT_DFE_Run
{
public:
    CIDT_DFE_Run(const CCpsLaneTarget& target, uint32_t port, uint32_t lane);

    // Seconds per register read of the lane, timed over up to limitMs (and at most maxReads reads);
    // 0 when nothing could be read or no time passed.
    double MeasureReadSeconds(uint32_t limitMs = 1000, uint32_t maxReads = 20000) const;
    // The port's speed for the measurement basis: 1250 when it cannot be read.
    uint32_t PortSpeedMHz() const;

    int32_t Scan(const DfeScanParams& params);
    int32_t Monitor(const DfeMonitorParams& params);
    int32_t Adjust(const DfeAdjustParams& params);

    const std::optional<DfeTaps>& Result() const { return m_result; }
    const std::string& Log() const { return m_log; }

private:
    enum Kind
    {
        kScan,
        kMonitor,
        kAdjust
    };
    template <typename Fn>
    int32_t Run(Kind kind, uint64_t planned, Fn procedure);

    CCpsLaneTarget m_target;
    uint32_t m_port;
    uint32_t m_lane;
    std::optional<DfeTaps> m_result;
    std::string m_log;
};
