#pragma once

#include "CpsGen2Lanes.h"
#include "CpsLaneTarget.h"

#include <cstdint>
#include <string>

class CWorkingDlg;

// The basic steps of the equaliser procedures on one lane of one port: measuring its errors, stepping
// its taps, resetting its port and switching its DFE on. Every register access is checked: the first
// failure is returned and ends the procedure. The progress window takes the log, and its Cancel is
// looked at between reads.
class CIDT_DFE_Lane
{
public:
    // A measurement stops early once it has counted this many errors.
    static constexpr uint64_t kMeasureLimit = 0x10000;

    CIDT_DFE_Lane(const CCpsLaneTarget& target, uint32_t port, uint32_t lane, CWorkingDlg& progress);

    const CCpsLaneTarget& Target() const { return m_target; }
    uint32_t Port() const { return m_port; }
    uint32_t Lane() const { return m_lane; }

    // The lane's errors over n reads of its Lane Status 0, plus one for each loss of lane sync or ready
    // seen every 256th read. TW_ERR_USER_ABORT when Cancel was pressed meanwhile.
    int32_t Measure(uint64_t n, uint64_t& errors);
    int32_t ReadTaps(DfeTaps& taps) const;
    // Walks every field one unit at a time towards target, loading each intermediate setting.
    int32_t StepTaps(const DfeTaps& target);
    // Resets the port, keeping the transmitter settings of its lanes.
    int32_t ResetPort();
    // Switches the DFE on with every tap taken from the tap register, taps at 0, the port reset.
    int32_t EnableDfe();
    // After each measurement: advances the bar, lets events in, and stops on Cancel (TW_ERR_USER_ABORT)
    // or when the port's link is down (TW_ERR_LINK_STATUS), saying so in the log.
    int32_t AbortCheck();

    void Log(const std::string& text);
    static std::string Row(const DfeTaps& taps, uint64_t errors);
    static const char* RowHeader() { return "Tap0\tTap1\tTap2\tTap3\tTap4\tErrorCnt\n"; }
    CWorkingDlg& Progress() { return m_progress; }

private:
    int32_t Load(uint32_t value);
    int32_t PortLanes(uint32_t& first, uint32_t& last) const;

    CCpsLaneTarget m_target;
    uint32_t m_port;
    uint32_t m_lane;
    CWorkingDlg& m_progress;
};
