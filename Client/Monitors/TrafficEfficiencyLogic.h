#pragma once

#include "CounterSamples.h"
#include "PortMonitorLogic.h"

// The traffic-efficiency monitor (CTrafficEfficiencyDlg): a switch port's inbound packet rate, average
// packet size or packet efficiency, and link utilisation against the link's capacity, from its
// free-running data-word and packet counters.
class CTrafficEfficiencyLogic : public CPortMonitorLogic
{
public:
    enum Plots
    {
        kRate,
        kSize,
        kUtilisation
    };
    static constexpr double kMinRateMaxY = 0.001;
    static constexpr double kMaxRateMaxY = 10000;

    // capacityMBs: the link capacity the window starts with (the DefaultRioBandwidth preference).
    CTrafficEfficiencyLogic(CRioHal& hal, CMonitorView& view, double capacityMBs);

    void InitPlots();
    double Capacity() const { return m_capacity; }
    // A capacity of 0 or less is refused (false) and the old one kept.
    bool SetCapacity(double capacityMBs);
    bool ShowEfficiency() const { return m_showEfficiency; }
    void SetShowEfficiency(bool on);
    const std::string& SizeCaption() const { return m_sizeCaption; }
    const std::string& ReadingText(int plot) const { return m_reading.at(plot); }
    // The rate plot's maximum is held within its edit's bounds.
    void SetRateMaxY(double value);

protected:
    Counters CounterRegisters() const override;
    void LogReading(const std::vector<uint32_t>& words) const override;
    void Sample(const std::vector<uint32_t>& words, const std::vector<uint32_t>& previous,
                uint32_t elapsedUs) override;
    void RestartHistories() override;
    PerfMonReportData ReportData() const override;

private:
    double m_capacity;
    bool m_showEfficiency = false;
    std::string m_sizeCaption = "Average Packet Size (bytes)";
    std::array<std::string, 3> m_reading;
    CCounterSamples m_packets; // packets over elapsed time
    CCounterSamples m_bytes;   // bytes over elapsed time
};
