#include "TrafficEfficiencyLogic.h"

#include "DebugLog.h"
#include "MonitorView.h"
#include "StringPrintf.h"
#include "TrafficFigures.h"

#include <algorithm>
#include <cinttypes>

CTrafficEfficiencyLogic::CTrafficEfficiencyLogic(CRioHal& hal, CMonitorView& view, double capacityMBs)
    : CPortMonitorLogic(hal, view, 3, "Traffic Efficiency - Node %d, Port %d, Inbound"),
      m_capacity(capacityMBs > 0 ? capacityMBs : 500)
{
    m_maxY = {2000, 256, 100};
}

void CTrafficEfficiencyLogic::InitPlots()
{
    const struct
    {
        double upper;
        const char* units;
    } plots[] = {{2000, "kPkt/s"}, {256, "Bytes"}, {100, "%"}};
    for (int p = 0; p < 3; ++p)
    {
        m_view.SetPlotColor(p, 0x00FFFF);
        m_view.SetPlotRange(p, 0, plots[p].upper);
        m_view.SetPlotYUnits(p, plots[p].units);
    }
}

bool CTrafficEfficiencyLogic::SetCapacity(double capacityMBs)
{
    if (!(capacityMBs > 0))
        return false;
    m_capacity = capacityMBs;
    return true;
}

void CTrafficEfficiencyLogic::SetShowEfficiency(bool on)
{
    m_showEfficiency = on;
    m_view.ClearPlot(kSize);
    m_view.SetPlotRange(kSize, 0, on ? 100 : 256);
    m_view.SetPlotYUnits(kSize, on ? "%" : "Bytes");
    m_sizeCaption = on ? "Packet Efficiency (%)" : "Average Packet Size (bytes)";
    m_maxY[kSize] = on ? 100 : 256;
    m_view.Refresh();
}

void CTrafficEfficiencyLogic::SetRateMaxY(double value)
{
    SetMaxY(kRate, std::clamp(value, kMinRateMaxY, kMaxRateMaxY));
}

CPortMonitorLogic::Counters CTrafficEfficiencyLogic::CounterRegisters() const
{
    const uint32_t port = static_cast<uint32_t>(GetPort());
    return IsTsi500() ? Counters{0x10914 + 0x20000 * port, 2, 4} : Counters{0x13038 + 0x100 * port, 2, 8};
}

void CTrafficEfficiencyLogic::LogReading(const std::vector<uint32_t>& words) const
{
    DebugLogWrite(DEBUG_LOG_PERFMON, "TrafficEfficiency: DC:%08" PRIx32 " PC:%08" PRIx32 "\n", words[0],
                  words[1]);
}

void CTrafficEfficiencyLogic::Sample(const std::vector<uint32_t>& words,
                                     const std::vector<uint32_t>& previous, uint32_t elapsedUs)
{
    const uint32_t packets = CCounterSamples::Delta(words[1], previous[1]);
    const uint64_t bytes = uint64_t{CCounterSamples::Delta(words[0], previous[0])} * 4;
    m_packets.Add(packets, elapsedUs);
    m_bytes.Add(bytes, elapsedUs);
    const TrafficFigures f = TrafficFigures::Compute(m_packets.CountSum(), m_bytes.CountSum(),
                                                     m_packets.ElapsedSum(), IsTsi500(), m_capacity);
    DebugLogWrite(DEBUG_LOG_PERFMON, "PT:%u CT:%u ET:%u   PPC:%u TPC:%u PC:%u   PRate:%lf\n", m_reference,
                  m_lastStamp, static_cast<uint32_t>(m_packets.ElapsedSum()), previous[1], words[1],
                  static_cast<uint32_t>(m_packets.CountSum()), f.packetRate);
    int hour = 0, minute = 0, second = 0;
    TimeOfDay(hour, minute, second);
    const std::string label = StringPrintf("%02d::%02d::%02d", hour, minute, second);
    const double second_plot = m_showEfficiency ? f.efficiency : f.payload;
    m_reading[kRate] = StringPrintf("%.3f", f.packetRate / 1000);
    m_reading[kSize] = StringPrintf("%.1f", second_plot);
    m_reading[kUtilisation] = StringPrintf("%.1f", f.utilisation);
    Plot(kRate, f.packetRate / 1000, label);
    Plot(kSize, second_plot, label);
    Plot(kUtilisation, f.utilisation, label);
    m_view.Refresh();
}

void CTrafficEfficiencyLogic::RestartHistories()
{
    for (CCounterSamples* samples : {&m_packets, &m_bytes})
    {
        samples->Restart();
        samples->Add(0, 0);
    }
}

PerfMonReportData CTrafficEfficiencyLogic::ReportData() const
{
    return {"Traffic Efficiency Monitor",
            TargetPE(),
            GetPort(),
            {{"Packet Rate (Kilopackets/second)", &Series(kRate)},
             {m_sizeCaption, &Series(kSize)},
             {"Utilization (% Total BW)", &Series(kUtilisation)}}};
}
