#include "IDT_DFE_Lane.h"

#include "Clock.h"
#include "CpsGen2PortMap.h"
#include "CpsRegisters.h"
#include "StatusCodes.h"
#include "StringPrintf.h"
#include "WorkingDlg.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
constexpr uint64_t kLossCheckPeriod = 256;
constexpr uint32_t kResetSettleMs = 10;
} // namespace

CIDT_DFE_Lane::CIDT_DFE_Lane(const CCpsLaneTarget& target, uint32_t port, uint32_t lane,
                             CWorkingDlg& progress)
    : m_target(target), m_port(port), m_lane(lane), m_progress(progress)
{
}

void CIDT_DFE_Lane::Log(const std::string& text)
{
    m_progress.AddDetailLine(text);
}

std::string CIDT_DFE_Lane::Row(const DfeTaps& taps, uint64_t errors)
{
    return StringPrintf("%2d\t%2d\t%3d\t%2d\t%2d\t%llu\n", taps[0], taps[1], taps[2], taps[3], taps[4],
                        static_cast<unsigned long long>(errors));
}

int32_t CIDT_DFE_Lane::Measure(uint64_t n, uint64_t& errors)
{
    errors = 0;
    for (uint64_t remaining = n; remaining > 0 && errors < kMeasureLimit; --remaining)
    {
        uint32_t status0 = 0;
        if (const int32_t status = m_target.Read(CpsLaneReg::LaneStatus0(m_lane), status0))
            return status;
        errors += (status0 & CpsLaneReg::St0ErrMask) >> CpsLaneReg::St0ErrShift;
        if (remaining % kLossCheckPeriod != 0)
            continue;
        uint32_t loss = 0;
        int32_t status = m_target.Read(CpsLaneReg::LaneErrDetect(m_lane), loss);
        if (status == 0 && (loss & CpsLaneReg::LaneLossMask))
        {
            ++errors;
            status = m_target.Write(CpsLaneReg::LaneErrDetect(m_lane), loss & ~CpsLaneReg::LaneLossMask);
        }
        if (status != 0)
            return status;
        // A long measurement still answers Cancel.
        m_progress.AddDetailLine("");
        if (m_progress.Cancelled())
        {
            Log("\nAborted by user...\n");
            return TW_ERR_USER_ABORT;
        }
    }
    return 0;
}

int32_t CIDT_DFE_Lane::ReadTaps(DfeTaps& taps) const
{
    uint32_t value = 0;
    const int32_t status = m_target.Read(CpsLaneReg::LaneDfeTaps(m_lane), value);
    taps = DecodeDfeTaps(value);
    return status;
}

int32_t CIDT_DFE_Lane::Load(uint32_t value)
{
    const uint32_t offset = CpsLaneReg::LaneDfeTaps(m_lane);
    int32_t status = m_target.Write(offset, value);
    if (status == 0)
        status = m_target.Write(offset, value & ~CpsLaneReg::DfeLoad);
    return status != 0 ? status : m_target.Write(offset, value | CpsLaneReg::DfeLoad);
}

int32_t CIDT_DFE_Lane::StepTaps(const DfeTaps& target)
{
    uint32_t value = 0;
    if (const int32_t status = m_target.Read(CpsLaneReg::LaneDfeTaps(m_lane), value))
        return status;
    DfeTaps current = DecodeDfeTaps(value);
    DfeTaps goal = target;
    for (int i = 0; i < kDfeFields; ++i)
        goal[i] = ClampDfeTap(i, goal[i]);
    while (current != goal)
    {
        for (int i = 0; i < kDfeFields; ++i)
            current[i] += current[i] < goal[i] ? 1 : (current[i] > goal[i] ? -1 : 0);
        value = EncodeDfeTaps(current, value);
        if (const int32_t status = Load(value))
            return status;
    }
    return 0;
}

int32_t CIDT_DFE_Lane::PortLanes(uint32_t& first, uint32_t& last) const
{
    uint32_t config = 0;
    if (const int32_t status = m_target.Read(CpsReg::Gen2QuadConfig, config))
        return status;
    CpsGen2PortMap map{};
    if (!BuildCpsGen2PortMap(m_target.DeviceID(), config, &map) || m_port >= kCpsGen2MaxPorts ||
        !map.aPorts[m_port].bPresent)
        return TW_ERR_NOT_SUPPORTED_FOR_PE;
    first = map.aPorts[m_port].ucFirstLane;
    last = map.aPorts[m_port].ucLastLane;
    return 0;
}

int32_t CIDT_DFE_Lane::ResetPort()
{
    uint32_t first = 0, last = 0;
    if (const int32_t status = PortLanes(first, last))
        return status;
    std::vector<uint32_t> saved(last - first + 1);
    for (uint32_t l = first; l <= last; ++l)
        if (const int32_t status = m_target.Read(CpsLaneReg::LaneTransmitter(l), saved[l - first]))
            return status;
    int32_t status = m_target.Write(CpsReg::Gen2DeviceReset, 1u << m_port);
    if (status == 0)
        status = m_target.Write(CpsReg::Gen2DeviceReset, CpsReg::Gen2ResetGo | (1u << m_port));
    if (status != 0)
        return status;
    GetClock().SleepMs(kResetSettleMs);
    for (uint32_t l = first; l <= last && status == 0; ++l)
        status = m_target.Write(CpsLaneReg::LaneTransmitter(l), saved[l - first]);
    return status;
}

int32_t CIDT_DFE_Lane::EnableDfe()
{
    uint32_t control = 0, taps = 0;
    int32_t status = m_target.Read(CpsLaneReg::LaneDfeControl(m_lane), control);
    if (status == 0)
        status = m_target.Read(CpsLaneReg::LaneDfeTaps(m_lane), taps);
    if (status != 0)
        return status;
    const uint32_t wanted = CpsLaneReg::DfeSelectAll << CpsLaneReg::DfeFieldShift;
    if ((control & CpsLaneReg::DfeFieldMask) == wanted && (taps & CpsLaneReg::DfeLoad))
        return 0;
    Log(StringPrintf("\nEnabling DFE control on port %u lane %u", m_port, m_lane));
    status =
        m_target.Write(CpsLaneReg::LaneDfeControl(m_lane), (control & ~CpsLaneReg::DfeFieldMask) | wanted);
    if (status == 0)
        status = m_target.Write(CpsLaneReg::LaneDfeTaps(m_lane), taps | CpsLaneReg::DfeLoad);
    if (status == 0)
        status = StepTaps(DfeTaps{});
    if (status != 0)
        return status;
    Log(StringPrintf("\nResetting Port %u\n", m_port));
    uint64_t ignored = 0;
    status = ResetPort();
    return status != 0 ? status : Measure(1, ignored);
}

int32_t CIDT_DFE_Lane::AbortCheck()
{
    m_progress.StepProgress(1);
    m_progress.AddDetailLine("");
    if (m_progress.Cancelled())
    {
        Log("\nAborted by user...\n");
        return TW_ERR_USER_ABORT;
    }
    uint32_t es = 0;
    if (const int32_t status = m_target.Read(CpsLaneReg::PortErrStatus(m_port), es))
        return status;
    if (!(es & CpsLaneReg::EsPortOk))
    {
        Log(StringPrintf("\nThe link of port %u is down: stopped without a result.\n", m_port));
        return TW_ERR_LINK_STATUS;
    }
    return 0;
}
