#include "ThruputLogic.h"

#include "DebugLog.h"
#include "MonitorView.h"
#include "StringPrintf.h"

#include <cinttypes>

CThruputLogic::CThruputLogic(CRioHal& hal, CMonitorView& view)
    : CPortMonitorLogic(hal, view, 2, "Throughput - Node %d, Port %d, Inbound")
{
    m_caption[kRead] = "Priority 0 Read Rate (Kilopackets / second)";
    m_caption[kWrite] = "Priority 0 Write Rate (Kilopackets / second)";
}

void CThruputLogic::InitPlots()
{
    for (int plot : {kRead, kWrite})
    {
        m_view.SetPlotColor(plot, 0x00FFFF);
        m_view.SetPlotRange(plot, 0, 2000);
        m_view.SetPlotYUnits(plot, "kPkt/s");
    }
}

std::vector<std::string> CThruputLogic::PriorityChoices() const
{
    std::vector<std::string> choices;
    for (int p = 0; p < (IsTsi500() ? 3 : 4); ++p)
        choices.push_back(StringPrintf("Priority %d", p));
    return choices;
}

void CThruputLogic::SelectPriority(int plot, int priority)
{
    if (priority < 0 || priority >= static_cast<int>(PriorityChoices().size()))
        return;
    m_priority.at(plot) = priority;
    m_caption[plot] = StringPrintf(plot == kRead ? "Priority %d Read Rate (Kiloackets / second)"
                                                 : "Priority %d Write Rate (Kiloackets / second)",
                                   priority);
    m_view.Refresh();
    m_view.ClearPlot(plot);
    m_samples[plot].Restart();
    m_samples[plot].Add(0, 0);
}

CPortMonitorLogic::Counters CThruputLogic::CounterRegisters() const
{
    const uint32_t port = static_cast<uint32_t>(GetPort());
    return IsTsi500() ? Counters{0x1091C + 0x20000 * port, 8, 4} : Counters{0x13044 + 0x100 * port, 4, 4};
}

void CThruputLogic::LogReading(const std::vector<uint32_t>& words) const
{
    uint32_t w[7] = {};
    for (size_t i = 0; i < 7 && i < words.size(); ++i)
        w[i] = words[i];
    DebugLogWrite(DEBUG_LOG_PERFMON,
                  "Thruput: reg[0]:%08" PRIx32 " reg[1]:%08" PRIx32 " reg[2]:%08" PRIx32 " reg[3]:%08" PRIx32
                  " reg[4]:%08" PRIx32 " reg[5]:%08" PRIx32 " reg[6]:%08" PRIx32 " ",
                  w[0], w[1], w[2], w[3], w[4], w[5], w[6]);
}

void CThruputLogic::Sample(const std::vector<uint32_t>& words, const std::vector<uint32_t>& previous,
                           uint32_t elapsedUs)
{
    const uint32_t read = CCounterSamples::Delta(words[ReadPriority()], previous[ReadPriority()]);
    const uint32_t write =
        IsTsi500() ? CCounterSamples::Delta(words[4 + WritePriority()], previous[4 + WritePriority()]) : 0;
    m_samples[kRead].Add(read, elapsedUs);
    m_samples[kWrite].Add(write, elapsedUs);
    int hour = 0, minute = 0, second = 0;
    TimeOfDay(hour, minute, second);
    const std::string label = StringPrintf("%2d:%2d:%2d", hour, minute, second);
    for (int plot : {kRead, kWrite})
    {
        const double rate = m_samples[plot].Rate(1000);
        m_rateText[plot] = StringPrintf("%.3f", rate);
        Plot(plot, rate, label);
    }
    m_view.Refresh();
}

// Each history starts empty and already past its priming: the monitor primes itself on Enable.
void CThruputLogic::RestartHistories()
{
    for (CCounterSamples& samples : m_samples)
    {
        samples.Restart();
        samples.Add(0, 0);
    }
}

PerfMonReportData CThruputLogic::ReportData() const
{
    return {"Throughput Monitor",
            TargetPE(),
            GetPort(),
            {{m_caption[kRead], &Series(kRead)}, {m_caption[kWrite], &Series(kWrite)}}};
}
