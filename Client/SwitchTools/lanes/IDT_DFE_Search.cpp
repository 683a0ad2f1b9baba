#include "IDT_DFE_Search.h"

#include "StatusCodes.h"
#include "StringPrintf.h"
#include "WorkingDlg.h"

#include <algorithm>

namespace
{
constexpr uint32_t kScanLinkTimeout = 0xFF00;
constexpr uint32_t kEndless = 0xFFFFFFFF;

// A tap's range as the loops take it: inside what the field holds, so no loop can run away.
DfeTapRange Bounded(int tap, const DfeTapRange& range)
{
    DfeTapRange r = range;
    r.Min = ClampDfeTap(tap, r.Min);
    r.Max = ClampDfeTap(tap, r.Max);
    r.Delta = DfeLoopDelta(r.Delta);
    return r;
}

DfeTaps Mean(const DfeTaps& a, const DfeTaps& b)
{
    DfeTaps m{};
    for (int i = 0; i < kDfeFields; ++i)
        m[i] = (a[i] + b[i]) / 2;
    return m;
}
} // namespace

// The longest run of good settings along one tap: a run starts at a good value and ends at the first bad
// one or at the end of the loop; a later run replaces the kept one only when it is strictly longer.
struct CIDT_DFE_Search::Window
{
    bool open = false;
    int32_t firstValue = 0;
    int32_t lastValue = 0;
    DfeTaps first{};
    DfeTaps last{};
    bool found = false;
    int32_t bestLength = -1;
    DfeTaps bestFirst{};
    DfeTaps bestLast{};

    void Add(const DfeTaps& taps, int32_t value, bool good)
    {
        if (!good)
            return Close();
        if (!open)
        {
            open = true;
            first = taps;
            firstValue = value;
        }
        last = taps;
        lastValue = value;
    }
    void Close()
    {
        if (open && lastValue - firstValue > bestLength)
        {
            bestLength = lastValue - firstValue;
            bestFirst = first;
            bestLast = last;
            found = true;
        }
        open = false;
    }
    DfeTaps Centre() const { return Mean(bestFirst, bestLast); }
};

uint64_t CIDT_DFE_Search::PlannedMeasurements(const DfeScanParams& params)
{
    if (params.RatioScan)
        return DfeTapValueCount(Bounded(0, params.Taps[0])) * DfeTapValueCount(Bounded(1, params.Taps[1]));
    uint64_t sum = 0;
    for (int k = 0; k < 5; ++k)
        sum += DfeTapValueCount(Bounded(k, params.Taps[k]));
    return sum;
}

void CIDT_DFE_Search::NoteLowest(const DfeTaps& taps, uint64_t errors)
{
    if (!m_lowest || errors < m_lowestCount)
    {
        m_lowest = taps;
        m_lowestCount = errors;
    }
}

int32_t CIDT_DFE_Search::MeasureAt(const DfeTaps& taps, uint64_t reads, uint64_t& errors)
{
    const int32_t status = Settle(taps);
    return status != 0 ? status : m_lane.Measure(reads, errors);
}

int32_t CIDT_DFE_Search::Settle(const DfeTaps& taps)
{
    uint64_t ignored = 0;
    int32_t status = m_lane.StepTaps(taps);
    if (status == 0)
        status = m_lane.ResetPort();
    if (status == 0)
        status = m_lane.Measure(1, ignored);
    return status;
}

int32_t CIDT_DFE_Search::Sample(const DfeTaps& taps, int32_t value, uint64_t reads, uint64_t maxErrs,
                                Window& window)
{
    uint64_t e = 0;
    if (const int32_t status = MeasureAt(taps, reads, e))
        return status;
    NoteLowest(taps, e);
    window.Add(taps, value, e <= maxErrs);
    m_lane.Log(CIDT_DFE_Lane::Row(taps, e));
    return m_lane.AbortCheck();
}

int32_t CIDT_DFE_Search::Finish(const DfeTaps& taps, const char* heading)
{
    m_lane.Log(heading);
    m_lane.Log(CIDT_DFE_Lane::Row(taps, 0));
    const int32_t status = Settle(taps);
    if (status == 0)
        m_result = taps;
    return status;
}

int32_t CIDT_DFE_Search::Scan(const DfeScanParams& params)
{
    m_result.reset();
    m_lowest.reset();
    return params.RatioScan ? RatioScan(params) : OneAtATimeScan(params);
}

int32_t CIDT_DFE_Search::PrepareRatioScan(DfeTaps& start)
{
    int32_t status = m_lane.ReadTaps(start);
    if (status != 0)
        return status;
    std::fill(start.begin() + 1, start.end(), 0);
    return m_lane.StepTaps(start);
}

int32_t CIDT_DFE_Search::RatioScan(const DfeScanParams& params)
{
    const CCpsLaneTarget& t = m_lane.Target();
    const uint32_t port = m_lane.Port();
    DfeTaps start{};
    uint32_t linkTimeout = 0;
    int32_t status = PrepareRatioScan(start);
    const uint32_t writes[][2] = {{CpsLaneReg::PortErrRateEnable(port), CpsLaneReg::ErrRateEnableValue},
                                  {CpsLaneReg::PortErrRate(port), CpsLaneReg::ErrRateValue},
                                  {CpsLaneReg::PortErrRateThreshold(port), 0},
                                  {CpsLaneReg::PortLinkTimeout, kScanLinkTimeout}};
    if (status == 0)
        status = t.Read(CpsLaneReg::PortLinkTimeout, linkTimeout);
    for (const auto& w : writes)
        if (status == 0)
            status = t.Write(w[0], w[1]);
    if (status != 0)
        return status;
    m_lane.Log(CIDT_DFE_Lane::RowHeader());
    const DfeTapRange r0 = Bounded(0, params.Taps[0]);
    const DfeTapRange r1 = Bounded(1, params.Taps[1]);
    const int32_t R = std::max(params.Ratio, 1);
    Window window;
    for (int32_t x = r0.Min; x <= r0.Max && status == 0; x += r0.Delta)
    {
        for (int32_t y = r1.Min; y <= r1.Max && status == 0; y += r1.Delta)
        {
            status = Sample({x, y, y / R, y / R / R, y / R / R / R, 0}, y, params.Reads, r1.MaxErrs, window);
        }
        window.Close();
    }
    if (status != 0 && status != TW_ERR_USER_ABORT)
        return status;
    const int32_t end = window.found ? Finish(window.Centre(), "\nBEST RATIO SCAN TAP VALUES FOUND:\n")
                        : m_lowest   ? Finish(*m_lowest, "\nNO GOOD TAP VALUES FOUND...\n")
                                     : Finish(start, "\nNO GOOD TAP VALUES FOUND...\n");
    const int32_t restored = end == 0 ? t.Write(CpsLaneReg::PortLinkTimeout, linkTimeout) : end;
    return restored != 0 ? restored : status;
}

int32_t CIDT_DFE_Search::OneAtATimeScan(const DfeScanParams& params)
{
    DfeTaps current{};
    int32_t status = m_lane.ReadTaps(current);
    if (status == 0 && params.ClearTaps)
    {
        const DfeTapRange r0 = Bounded(0, params.Taps[0]);
        current = DfeTaps{(r0.Min + r0.Max) / 2, 0, 0, 0, 0, 0};
        status = m_lane.StepTaps(current);
    }
    if (status != 0)
        return status;
    m_lane.Log(CIDT_DFE_Lane::RowHeader());
    for (int k = 0; k < 5 && status == 0; ++k)
    {
        const DfeTapRange r = Bounded(k, params.Taps[k]);
        if (params.Taps[k].Min > params.Taps[k].Max)
        {
            current[k] = (r.Min + r.Max) / 2;
            continue;
        }
        Window window;
        for (int32_t v = r.Min; v <= r.Max && status == 0; v += r.Delta)
        {
            DfeTaps taps = current;
            taps[k] = v;
            status = Sample(taps, v, params.Reads, r.MaxErrs, window);
        }
        window.Close();
        current[k] = window.found ? window.Centre()[k] : (r.Min + r.Max) / 2;
    }
    if (status == TW_ERR_USER_ABORT && m_lowest)
    {
        const int32_t end = Finish(*m_lowest, "\nBEST ONE-AT-A-TIME TAP VALUES MEASURED:\n");
        return end != 0 ? end : status;
    }
    return status != 0 ? status : Finish(current, "\nBEST ONE-AT-A-TIME TAP VALUES FOUND:\n");
}

int32_t CIDT_DFE_Search::TryAdjust(DfeTaps& current, int k, int32_t d, uint32_t iter, size_t seq,
                                   uint64_t reads, uint64_t& best, int& direction)
{
    for (const int sign : {-1, 1})
    {
        DfeTaps taps = current;
        taps[k] += sign * d;
        if (taps[k] != ClampDfeTap(k, taps[k]))
            continue;
        uint64_t e = 0;
        int32_t status = m_lane.StepTaps(taps);
        if (status == 0)
            status = m_lane.Measure(reads, e);
        if (status != 0)
            return status;
        m_lane.Log(StringPrintf("%4u\t%2zu\t%2d\t", iter, seq, k) + CIDT_DFE_Lane::Row(taps, e));
        if (e < best)
        {
            best = e;
            direction = sign;
        }
        if ((status = m_lane.AbortCheck()) != 0)
            return status;
    }
    return 0;
}

int32_t CIDT_DFE_Search::Adjust(const DfeAdjustParams& params)
{
    m_result.reset();
    DfeTaps current{};
    uint64_t best = 0;
    int32_t status = m_lane.EnableDfe();
    if (status == 0)
        status = m_lane.ReadTaps(current);
    if (status == 0)
        status = m_lane.Measure(params.Reads, best);
    if (status != 0)
        return status;
    if (best != 0)
        m_lane.Log(std::string("\nIter\tSeq\tTap\t") + CIDT_DFE_Lane::RowHeader());
    std::vector<DfeAdjustStep> seq = params.Sequence;
    bool finished = false;
    for (uint32_t i = 0; i < params.Iterations && best > 0 && !finished && status == 0; ++i)
    {
        bool changed = false;
        for (size_t s = 0; s < seq.size() && best > 0 && status == 0; ++s)
        {
            const int k = std::clamp(seq[s].Tap, 0, 4);
            const int32_t d = seq[s].Delta;
            int direction = 0;
            if (d <= 0 || (status = TryAdjust(current, k, d, i, s, params.Reads, best, direction)) != 0)
                continue;
            if (direction == 0)
                continue;
            current[k] += direction * d;
            changed = true;
            m_lane.Log(StringPrintf("C%4u\t%2zu\t%2d\t", i, s, k) + CIDT_DFE_Lane::Row(current, best));
        }
        if (changed || status != 0)
            continue;
        finished = true;
        for (DfeAdjustStep& step : seq)
        {
            step.Delta = std::max(step.Delta - 1, 0);
            finished = finished && step.Delta == 0;
        }
    }
    if (status != 0 && status != TW_ERR_USER_ABORT)
        return status;
    m_finalCount = best;
    m_lane.Log(StringPrintf("\nAdjustment complete, final BER count: %llu\n",
                            static_cast<unsigned long long>(best)));
    // The lane ends on the best setting found, not on the last one tried.
    const int32_t end = m_lane.StepTaps(current);
    if (end == 0)
        m_result = current;
    return end != 0 ? end : status;
}

int32_t CIDT_DFE_Search::Monitor(const DfeMonitorParams& params)
{
    m_result.reset();
    m_lane.Log(StringPrintf("\nMonitoring Port %u Lane %u\n\nSamples:\t\t%llu\nLeak:\t\t%u\nFail:\t\t%llu\n"
                            "Iterations:\t%u\n",
                            m_lane.Port(), m_lane.Lane(), static_cast<unsigned long long>(params.Samples),
                            params.Leak, static_cast<unsigned long long>(params.FailCount),
                            params.Iterations));
    m_lane.Log("\nIteration  Samples  Errors\n");
    uint64_t e = 0;
    int32_t status = m_lane.EnableDfe();
    if (status == 0)
        status = m_lane.Measure(1, e);
    uint64_t total = 0;
    m_failed = false;
    for (uint32_t i = 0; (params.Iterations == kEndless || i < params.Iterations) && status == 0 && !m_failed;
         ++i)
    {
        for (uint64_t s = 0; s < params.Samples && status == 0; ++s)
        {
            if (params.LogIterations)
                m_lane.Log(StringPrintf("%u\t%llu\t%llu\n", i, static_cast<unsigned long long>(s),
                                        static_cast<unsigned long long>(total)));
            if ((status = m_lane.Measure(1, e)) != 0 || (status = m_lane.AbortCheck()) != 0)
                break;
            total += e;
            if (total >= params.FailCount)
            {
                m_lane.Log(StringPrintf("%u\t%llu\t%llu\tFailed!\n", i + 1,
                                        static_cast<unsigned long long>(s),
                                        static_cast<unsigned long long>(total)));
                m_failed = true;
                break;
            }
        }
        if (status != 0 || m_failed)
            break;
        total = total > params.Leak ? total - params.Leak : 0;
        m_lane.Log(StringPrintf("%u\t%llu\t%llu\n", i + 1, static_cast<unsigned long long>(params.Samples),
                                static_cast<unsigned long long>(total)));
    }
    if (status == 0)
        m_lane.Log("Complete.\n");
    return status;
}
