#pragma once

#include "CounterSamples.h"
#include "PortMonitorLogic.h"

// The throughput monitor (CThruputDlg): the read and write packet rates of one chosen priority each, in
// kilopackets per second, of a switch port's inbound traffic. A Tsi500 counts read and write packets of
// four priorities (it offers three); the other switches count read packets of four priorities and no
// writes.
class CThruputLogic : public CPortMonitorLogic
{
public:
    enum Plots
    {
        kRead,
        kWrite
    };

    CThruputLogic(CRioHal& hal, CMonitorView& view);

    // Plot ranges, units and captions as the window opens.
    void InitPlots();
    std::vector<std::string> PriorityChoices() const;
    int ReadPriority() const { return m_priority[kRead]; }
    int WritePriority() const { return m_priority[kWrite]; }
    void SelectPriority(int plot, int priority);
    const std::string& Caption(int plot) const { return m_caption.at(plot); }
    const std::string& RateText(int plot) const { return m_rateText.at(plot); }

protected:
    Counters CounterRegisters() const override;
    void LogReading(const std::vector<uint32_t>& words) const override;
    void Sample(const std::vector<uint32_t>& words, const std::vector<uint32_t>& previous,
                uint32_t elapsedUs) override;
    void RestartHistories() override;
    PerfMonReportData ReportData() const override;

private:
    std::array<int, 2> m_priority{};
    std::array<std::string, 2> m_caption;
    std::array<std::string, 2> m_rateText;
    std::array<CCounterSamples, 2> m_samples;
};
