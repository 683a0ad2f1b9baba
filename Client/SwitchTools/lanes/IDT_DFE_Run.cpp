#include "IDT_DFE_Run.h"

#include "Clock.h"
#include "IDT_DFE_Search.h"
#include "LaneToolsGuard.h"
#include "RioHal.h"
#include "StatusCodes.h"
#include "StringPrintf.h"
#include "UserPrompt.h"
#include "WorkingDlg.h"

#include <algorithm>
#include <limits>

namespace
{
struct KindTexts
{
    const char* caption;
    const char* status;
    const char* failure;
};
constexpr KindTexts kTexts[] = {
    {"DFE Scan Search - Port %u, Lane %u",
     "Performing DFE Scan Search.  This is a lengthy process. Please be patient.", "The DFE scan stopped."},
    {"DFE Monitor Search - Port %u, Lane %u",
     "Performing DFE Monitor Search.  This is a lengthy process. Please be patient.",
     "The DFE monitor stopped."},
    {"DFE Adjust Search - Port %u, Lane %u",
     "Performing DFE Adjust Search.  This is a lengthy process. Please be patient.",
     "The DFE adjust stopped."},
};
} // namespace

CIDT_DFE_Run::CIDT_DFE_Run(const CCpsLaneTarget& target, uint32_t port, uint32_t lane)
    : m_target(target), m_port(port), m_lane(lane)
{
}

double CIDT_DFE_Run::MeasureReadSeconds(uint32_t limitMs, uint32_t maxReads) const
{
    CClock& clock = GetClock();
    const uint64_t start = clock.TickMs();
    uint32_t reads = 0;
    uint32_t value = 0;
    while (reads < maxReads && clock.TickMs() - start < limitMs)
    {
        if (m_target.Read(CpsLaneReg::LaneErrDetect(m_lane), value) != 0)
            return 0;
        ++reads;
    }
    const uint64_t elapsed = clock.TickMs() - start;
    return reads == 0 || elapsed == 0 ? 0 : static_cast<double>(elapsed) / reads / 1000.0;
}

uint32_t CIDT_DFE_Run::PortSpeedMHz() const
{
    uint32_t mhz = 0;
    const int32_t status =
        m_target.Hal().GetPortSpeedMHz(m_target.VendorID(), m_target.DeviceID(), 0, m_target.DestID(),
                                       m_target.HopCount(), static_cast<uint8_t>(m_port), mhz);
    return status == 0 && mhz != 0 ? mhz : 1250;
}

template <typename Fn>
int32_t CIDT_DFE_Run::Run(Kind kind, uint64_t planned, Fn procedure)
{
    m_result.reset();
    m_log.clear();
    // Every measurement resets the lane's port: on the port that carries the access that cuts it.
    if (!CLaneToolsGuard(m_target).MayCut({m_port}, "reset"))
        return TW_ERR_USER_ABORT;
    const KindTexts& texts = kTexts[kind];
    CWorkingDlg dlg(StringPrintf(texts.caption, m_port, m_lane));
    dlg.SetStatusText(texts.status);
    dlg.ShowDetails(true);
    dlg.ShowPinButton(true, false);
    dlg.ShowCancelButton(true);
    dlg.SetProgressRange(
        1, 0, static_cast<int32_t>(std::min<uint64_t>(planned, std::numeric_limits<int32_t>::max())));
    CIDT_DFE_Lane lane(m_target, m_port, m_lane, dlg);
    CIDT_DFE_Search search(lane);
    const int32_t status = procedure(search);
    m_result = search.Result();
    m_log = dlg.Log();
    dlg.EndOperation();
    if (status != 0 && status != TW_ERR_USER_ABORT)
        GetUserPrompt().MessageBox(CLaneToolsGuard::FailureText(texts.failure, status), "DFE",
                                   MB_OK | MB_ICONERROR);
    if (dlg.Pinned())
    {
        dlg.ShowCancelButton(true, "Close");
        dlg.ShowCopyButton(true);
        dlg.HoldWhilePinned();
    }
    return status;
}

int32_t CIDT_DFE_Run::Scan(const DfeScanParams& params)
{
    return Run(kScan, CIDT_DFE_Search::PlannedMeasurements(params),
               [&params](CIDT_DFE_Search& s) { return s.Scan(params); });
}

int32_t CIDT_DFE_Run::Monitor(const DfeMonitorParams& params)
{
    return Run(kMonitor, params.Samples * params.Iterations,
               [&params](CIDT_DFE_Search& s) { return s.Monitor(params); });
}

int32_t CIDT_DFE_Run::Adjust(const DfeAdjustParams& params)
{
    return Run(kAdjust, 2 * params.Iterations * params.Sequence.size(),
               [&params](CIDT_DFE_Search& s) { return s.Adjust(params); });
}
