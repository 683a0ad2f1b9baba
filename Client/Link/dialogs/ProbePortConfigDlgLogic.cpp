/*
 * Shows and changes the trained state, speed and lane settings of the probe switch's cable ports,
 * keeping the last result for each port in m_states. The constructor only chooses the vendor and
 * device passed to the HAL, so m_states holds nothing read from the hardware until Refresh, SetBox
 * or SetSpeed has run. All three end in RefreshPort, the one place that fills a port's state. The
 * index they work with is a place in kPorts, not a port number: index 1 is port 4.
 */
#include "ProbePortConfigDlgLogic.h"

#include "BusyScope.h"
#include "PEList.h"
#include "RioHal.h"

#include <algorithm>

namespace
{
constexpr int kProbeSwitchPosition = 1;

using Check = CProbePortConfigDlgLogic::Check;

// Checked when the bit is set in every lane, clear in none, indeterminate in between.
Check LaneCheck(const uint32_t* lanes, uint32_t bit)
{
    // With four lanes, a bit set in two of them gives set == 2 and so Indeterminate.
    const auto set = std::count_if(lanes, lanes + CProbePortConfigDlgLogic::kLanes,
                                   [bit](uint32_t lane) { return (lane & bit) != 0; });
    return set == 0                                  ? Check::Unchecked
           : set == CProbePortConfigDlgLogic::kLanes ? Check::Checked
                                                     : Check::Indeterminate;
}

uint32_t PortControl(uint8_t port)
{
    return CProbePortConfigDlgLogic::kPortControlBase + CProbePortConfigDlgLogic::kPortStride * port;
}

uint32_t LaneControl(uint8_t port)
{
    // The first lane's register; port 0 gives 0x1E00C, and its other lanes follow at 0x1E04C,
    // 0x1E08C and 0x1E0CC.
    return CProbePortConfigDlgLogic::kLaneControlBase + CProbePortConfigDlgLogic::kPortStride * port;
}

uint32_t BoxBit(CProbePortConfigDlgLogic::Box box)
{
    switch (box)
    {
    case CProbePortConfigDlgLogic::kInvertRx:
        return CProbePortConfigDlgLogic::kInvertRxBit;
    case CProbePortConfigDlgLogic::kInvertTx:
        return CProbePortConfigDlgLogic::kInvertTxBit;
    case CProbePortConfigDlgLogic::kReverseRx:
        return CProbePortConfigDlgLogic::kReverseRxBit;
    default:
        return CProbePortConfigDlgLogic::kReverseTxBit;
    }
}
} // namespace

CProbePortConfigDlgLogic::CProbePortConfigDlgLogic(CRioHal& hal, const CPEList& pes) : m_hal(hal)
{
    // Without a second PE the defaults of m_vendor and m_device stay in force.
    if (const CPEPrimitive* probe = pes.GetAt(kProbeSwitchPosition))
    {
        m_vendor = probe->VendorID;
        m_device = probe->DeviceID;
    }
}

int32_t CProbePortConfigDlgLogic::Read(uint32_t offset, uint32_t* words, uint32_t count, uint32_t stride)
{
    return m_hal.MaintRead(0, kProbeSwitchID, 0, offset, words, count, stride, 0);
}

int32_t CProbePortConfigDlgLogic::Write(uint32_t offset, const uint32_t* words, uint32_t count,
                                        uint32_t stride)
{
    return m_hal.MaintWrite(0, kProbeSwitchID, 0, offset, words, count, stride, 0);
}

void CProbePortConfigDlgLogic::Refresh()
{
    const CBusyScope busy;
    for (size_t i = 0; i < kPorts.size(); ++i)
        RefreshPort(i);
}

void CProbePortConfigDlgLogic::RefreshPort(size_t index)
{
    // Unchecked indexing is enough here: Refresh stays within kPorts, and SetBox and SetSpeed have
    // already gone through at().
    const uint8_t port = kPorts[index];
    PortState& state = m_states[index];
    bool trained = false;
    if (m_hal.IsPortTrained(m_vendor, m_device, 0, kProbeSwitchID, 0, port, trained) != 0)
        state.status = "Status: Unknown";
    else
        state.status = trained ? "Status: Trained" : "Status: Not Trained";
    // Cleared first so that a failed read does not leave the previous speed showing.
    state.speedMHz = 0;
    uint32_t mhz = 0;
    // Port 0 is never asked for its speed, and a speed outside kSpeeds, such as 5000, stays 0.
    if (port != 0 && m_hal.GetPortSpeedMHz(m_vendor, m_device, 0, kProbeSwitchID, 0, port, mhz) == 0 &&
        std::ranges::find(kSpeeds, mhz) != kSpeeds.end())
        state.speedMHz = mhz;
    uint32_t control = 0;
    if (Read(PortControl(port), &control, 1, 4) == 0)
    {
        state.boxes[kReverseRx] = control & kReverseRxBit ? Check::Checked : Check::Unchecked;
        state.boxes[kReverseTx] = control & kReverseTxBit ? Check::Checked : Check::Unchecked;
    }
    else
        state.boxes[kReverseRx] = state.boxes[kReverseTx] = Check::Indeterminate;
    // Read apart from the port control word, so a failure of one leaves the boxes of the other
    // valid.
    uint32_t lanes[kLanes] = {};
    if (Read(LaneControl(port), lanes, kLanes, kLaneStride) == 0)
    {
        state.boxes[kInvertRx] = LaneCheck(lanes, kInvertRxBit);
        state.boxes[kInvertTx] = LaneCheck(lanes, kInvertTxBit);
    }
    else
        state.boxes[kInvertRx] = state.boxes[kInvertTx] = Check::Indeterminate;
}

void CProbePortConfigDlgLogic::SetBox(size_t index, Box box, bool on)
{
    // An index outside kPorts throws here, before any register is touched.
    const uint8_t port = kPorts.at(index);
    const uint32_t bit = BoxBit(box);
    // Inversion is held per lane and order per port, so an inversion box changes four words and a
    // reverse box one.
    const bool lanes = box == kInvertRx || box == kInvertTx;
    const uint32_t offset = lanes ? LaneControl(port) : PortControl(port);
    const uint32_t count = lanes ? kLanes : 1;
    const uint32_t stride = lanes ? kLaneStride : 4;
    uint32_t words[kLanes] = {};
    const CBusyScope busy;
    // A value that could not be read is never written back: it could switch the cable port off.
    if (Read(offset, words, count, stride) == 0)
    {
        // Every lane gets the same setting while its other bits are kept, so clicking an
        // indeterminate box makes the lanes agree.
        for (uint32_t i = 0; i < count; ++i)
            words[i] = on ? words[i] | bit : words[i] & ~bit;
        Write(offset, words, count, stride);
    }
    RefreshPort(index);
}

void CProbePortConfigDlgLogic::SetSpeed(size_t index, uint32_t mhz)
{
    const CBusyScope busy;
    m_hal.SetPortSpeedMHz(m_vendor, m_device, 0, kProbeSwitchID, 0, kPorts.at(index), mhz);
    // The state then holds the speed the switch reports, not the one asked for.
    RefreshPort(index);
}
