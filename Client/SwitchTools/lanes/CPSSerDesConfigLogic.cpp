#include "CPSSerDesConfigLogic.h"

#include "CPSPortSpeedChange.h"
#include "CpsGen2Lanes.h"
#include "CpsGen2PortMap.h"
#include "LaneToolsGuard.h"
#include "RioHal.h"
#include "StatusCodes.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>
#include <charconv>

namespace
{
constexpr const char* kCaption = "IDT SerDes Configuration";

bool ParseDecimal(const std::string& text, int64_t& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}
} // namespace

CCPSSerDesConfigLogic::CCPSSerDesConfigLogic(const CCpsLaneTarget& target, uint32_t port, uint32_t firstLane,
                                             uint32_t lastLane)
    : m_target(target), m_port(port), m_first(firstLane), m_last(std::max(firstLane, lastLane)),
      m_rows(Lanes()), m_accumulated(Lanes(), 0), m_rates(Lanes())
{
}

std::string CCPSSerDesConfigLogic::Title() const
{
    if (m_first == m_last)
        return StringPrintf("Enhanced Feature - SerDes Configuration - Port %u - Lane %u", m_port, m_first);
    return StringPrintf("Enhanced Feature - SerDes Configuration - Port %u - Lanes %u-%u", m_port, m_first,
                        m_last);
}

const std::array<const char*, CCPSSerDesConfigLogic::kColumns>& CCPSSerDesConfigLogic::Headings()
{
    static const std::array<const char*, kColumns> headings = {"Port\nSpeed",
                                                               "Strength",
                                                               "Pre",
                                                               "Post",
                                                               "DFE\nON/OFF",
                                                               "DFE\nTap 0",
                                                               "DFE\nTap 1",
                                                               "DFE\nTap 2",
                                                               "DFE\nTap 3",
                                                               "DFE\nTap 4",
                                                               "DFE\nScan",
                                                               "DFE\nMonitor",
                                                               "DFE\nAdjust",
                                                               "10b Loopback\nEnable",
                                                               "Error Count\nEnable",
                                                               "Error\nCount",
                                                               "Error\nRate"};
    return headings;
}

std::string CCPSSerDesConfigLogic::Options(int column)
{
    switch (column)
    {
    case kSpeed:
        return CCPSPortSpeedChange::kOptions;
    case kDfeOn:
        return "ON\nOFF\n";
    case kLoopback:
    case kCountEnable:
        return "Enabled\nDisabled\n";
    default:
        return "";
    }
}

void CCPSSerDesConfigLogic::Refresh()
{
    for (uint32_t row = 0; row < Lanes(); ++row)
        FillLane(row);
    FillCounts();
}

void CCPSSerDesConfigLogic::FillLane(uint32_t row)
{
    auto& cells = m_rows[row];
    const std::string count = cells[kCount], rate = cells[kRate], enable = cells[kCountEnable];
    cells = {};
    cells[kDfeScan] = cells[kDfeMonitor] = cells[kDfeAdjust] = "Run";
    cells[kCount] = count;
    cells[kRate] = rate;
    cells[kCountEnable] = enable;
    const uint32_t lane = m_first + row;
    uint32_t mhz = 0, control = 0, tx = 0, dfe = 0, taps = 0;
    if (m_target.Hal().GetPortSpeedMHz(m_target.VendorID(), m_target.DeviceID(), 0, m_target.DestID(),
                                       m_target.HopCount(), static_cast<uint8_t>(m_port), mhz) == 0)
        cells[kSpeed] = CCPSPortSpeedChange::SpeedText(mhz);
    if (m_target.Read(CpsLaneReg::LaneControl(lane), control) == 0)
    {
        cells[kStrength] =
            StringPrintf("%u", (control & CpsLaneReg::LaneStrengthMask) >> CpsLaneReg::LaneStrengthShift);
        cells[kLoopback] = control & CpsLaneReg::LaneLoopback10b ? "Enabled" : "Disabled";
    }
    if (m_target.Read(CpsLaneReg::LaneTransmitter(lane), tx) == 0)
    {
        cells[kPre] = StringPrintf("%u", (tx & CpsLaneReg::TxPreMask) >> CpsLaneReg::TxPreShift);
        cells[kPost] = StringPrintf("%u", tx & CpsLaneReg::TxPostMask);
    }
    if (m_target.Read(CpsLaneReg::LaneDfeControl(lane), dfe) == 0)
        cells[kDfeOn] = dfe & CpsLaneReg::DfeDisable ? "OFF" : "ON";
    if (m_target.Read(CpsLaneReg::LaneDfeTaps(lane), taps) == 0)
    {
        const DfeTaps decoded = DecodeDfeTaps(taps);
        for (int i = 0; i < 5; ++i)
            cells[kTap0 + i] = StringPrintf("%d", decoded[i]);
    }
}

void CCPSSerDesConfigLogic::FillCounts()
{
    for (uint32_t row = 0; row < Lanes(); ++row)
    {
        auto& cells = m_rows[row];
        if (!m_counting)
        {
            cells[kCountEnable] = "Disabled";
            continue;
        }
        const uint64_t seconds = m_elapsedUs == kNoTime ? 0 : m_elapsedUs / 1000000;
        cells[kCountEnable] =
            StringPrintf("Enabled\n%llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                         static_cast<unsigned long long>(seconds / 60 % 60),
                         static_cast<unsigned long long>(seconds % 60));
        // The 1616 family counts for the whole port: shown on its first lane.
        const bool shown = !CpsGen2Is1616(m_target.DeviceID()) || row == 0;
        cells[kCount] = shown && m_elapsedUs != kNoTime
                            ? StringPrintf("%llu", static_cast<unsigned long long>(m_accumulated[row]))
                            : "";
        cells[kRate] = shown ? m_rates[row] : "";
    }
}

bool CCPSSerDesConfigLogic::Report(int32_t status)
{
    if (status != 0)
        GetUserPrompt().MessageBox(
            CLaneToolsGuard::FailureText(StringPrintf("Unable to change port %u.", m_port), status), kCaption,
            MB_OK | MB_ICONERROR);
    return status == 0;
}

int32_t CCPSSerDesConfigLogic::WriteStrength(uint32_t lane, uint32_t value) const
{
    // The amplitude is taken from the lane control register only while the override is on.
    uint32_t tx = 0;
    int32_t status = m_target.Read(CpsLaneReg::LaneTransmitter(lane), tx);
    const bool wasOff = !(tx & CpsLaneReg::TxAmpProgEnable);
    if (status == 0 && wasOff)
        status = m_target.Write(CpsLaneReg::LaneTransmitter(lane), tx | CpsLaneReg::TxAmpProgEnable);
    if (status == 0)
        status = m_target.Modify(CpsLaneReg::LaneControl(lane), value << CpsLaneReg::LaneStrengthShift,
                                 CpsLaneReg::LaneStrengthMask);
    if (status == 0 && wasOff)
        status = m_target.Write(CpsLaneReg::LaneTransmitter(lane), tx & ~CpsLaneReg::TxAmpProgEnable);
    return status;
}

int32_t CCPSSerDesConfigLogic::WriteTap(uint32_t lane, int field, int32_t value) const
{
    uint32_t taps = 0;
    const int32_t status = m_target.Read(CpsLaneReg::LaneDfeTaps(lane), taps);
    if (status != 0)
        return status;
    DfeTaps decoded = DecodeDfeTaps(taps);
    decoded[field] = ClampDfeTap(field, value);
    return m_target.Write(CpsLaneReg::LaneDfeTaps(lane), EncodeDfeTaps(decoded, taps));
}

bool CCPSSerDesConfigLogic::EditText(uint32_t row, int column, const std::string& text)
{
    int64_t value = 0;
    if (row >= Lanes() || !Typed(column) || !ParseDecimal(text, value) || (value < 0 && !TakesSign(column)))
        return false;
    const uint32_t lane = m_first + row;
    const auto capped = [value](uint32_t max)
    { return static_cast<uint32_t>(std::min<int64_t>(value, max)); };
    int32_t status = 0;
    if (column == kStrength)
        status = WriteStrength(lane, capped(CpsLaneReg::LaneStrengthMax));
    else if (column == kPre)
        status =
            m_target.Modify(CpsLaneReg::LaneTransmitter(lane),
                            capped(CpsLaneReg::TxPreMax) << CpsLaneReg::TxPreShift, CpsLaneReg::TxPreMask);
    else if (column == kPost)
        status = m_target.Modify(CpsLaneReg::LaneTransmitter(lane), capped(CpsLaneReg::TxPostMax),
                                 CpsLaneReg::TxPostMask);
    else
        status = WriteTap(lane, column - kTap0, static_cast<int32_t>(std::clamp<int64_t>(value, -64, 64)));
    const bool ok = Report(status);
    FillLane(row);
    return ok;
}

bool CCPSSerDesConfigLogic::EditChoice(uint32_t row, int column, int index)
{
    if (row >= Lanes() || index < 0 || index > (column == kSpeed ? 4 : 1))
        return false;
    const bool on = index == 0;
    int32_t status = 0;
    if (column == kSpeed)
    {
        CCPSPortSpeedChange change(m_target);
        status = change.Change(m_port, CCPSPortSpeedChange::kSpeeds[index]);
        if (status == 0 && change.Declined())
            return false;
    }
    else if (column == kDfeOn)
        status = m_target.Modify(CpsLaneReg::LaneDfeControl(m_first + row), on ? 0 : CpsLaneReg::DfeDisable,
                                 on ? CpsLaneReg::DfeDisable : 0);
    else if (column == kLoopback)
        for (uint32_t lane = m_first; lane <= m_last && status == 0; ++lane)
            status = m_target.Modify(CpsLaneReg::LaneControl(lane), on ? CpsLaneReg::LaneLoopback10b : 0,
                                     on ? 0 : CpsLaneReg::LaneLoopback10b);
    else if (column == kCountEnable)
        status = on ? StartCounting() : StopCounting();
    else
        return false;
    const bool ok = Report(status);
    Refresh();
    return ok;
}

int32_t CCPSSerDesConfigLogic::StartCounting()
{
    if (m_counting)
        return 0;
    std::fill(m_accumulated.begin(), m_accumulated.end(), 0);
    std::fill(m_rates.begin(), m_rates.end(), "");
    m_elapsedUs = kNoTime;
    int32_t status = m_target.Write(CpsLaneReg::PortErrRateEnable(m_port), CpsLaneReg::ErrRateEnableValue);
    if (status == 0)
        status = m_target.Write(CpsLaneReg::PortErrRate(m_port), CpsLaneReg::ErrRateValue);
    if (status == 0)
        status = m_target.Write(CpsLaneReg::PortErrRateThreshold(m_port), 0);
    if (status == 0)
        status = m_target.Modify(CpsLaneReg::PortOps(m_port), CpsLaneReg::OpsCountersEnable, 0);
    m_counting = status == 0;
    return status;
}

int32_t CCPSSerDesConfigLogic::StopCounting()
{
    m_counting = false;
    return m_target.Modify(CpsLaneReg::PortOps(m_port), 0, CpsLaneReg::OpsCountersEnable);
}

int32_t CCPSSerDesConfigLogic::ReadCounts(std::vector<uint32_t>& counts, uint32_t& intervalUs)
{
    const bool port1616 = CpsGen2Is1616(m_target.DeviceID());
    const uint32_t words = port1616 ? 1 : Lanes();
    const uint32_t offset = port1616 ? CpsLaneReg::PortErrRate(m_port) : CpsLaneReg::LaneStatus0(m_first);
    std::vector<uint32_t> values(words);
    uint32_t stamp = 0;
    int32_t status = m_target.TimedRead(offset, values.data(), words, CpsLaneReg::LaneStatusStride, m_stamp,
                                        intervalUs, stamp);
    if (status != 0)
        return status;
    m_stamp = stamp;
    const uint32_t mask = port1616 ? CpsLaneReg::ErrRateCountMask : CpsLaneReg::St0ErrMask;
    const uint32_t shift = port1616 ? 0 : CpsLaneReg::St0ErrShift;
    counts.assign(Lanes(), 0);
    for (uint32_t i = 0; i < words && status == 0; ++i)
    {
        counts[i] = (values[i] & mask) >> shift;
        status = m_target.Write(offset + i * CpsLaneReg::LaneStatusStride, values[i] & ~mask);
    }
    return status;
}

int32_t CCPSSerDesConfigLogic::Tick()
{
    if (!m_counting)
        return 0;
    std::vector<uint32_t> counts;
    uint32_t intervalUs = 0;
    const int32_t status = ReadCounts(counts, intervalUs);
    if (status != 0)
    {
        m_counting = false;
        FillCounts();
        return status;
    }
    if (m_elapsedUs == kNoTime)
        m_elapsedUs = 0; // the first tick only sets the time base
    else
    {
        m_elapsedUs += intervalUs;
        for (uint32_t i = 0; i < Lanes(); ++i)
        {
            m_accumulated[i] += counts[i];
            // A read that took no measurable time gives no rate rather than a division by zero.
            m_rates[i] = intervalUs == 0 ? "" : StringPrintf("%.1f", counts[i] * 1e6 / intervalUs);
        }
    }
    FillCounts();
    return 0;
}
