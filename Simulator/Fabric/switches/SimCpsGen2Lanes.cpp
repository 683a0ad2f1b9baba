/*
 * Models the lane registers of the switch and an error source driven by the equaliser taps. Read
 * and Write match an offset against the lane status, the error rate registers and then the plain
 * lane registers. CountErrors supplies the errors for both kinds of counter. The caller passes in
 * the quad configuration, from which the port map is rebuilt whenever a lane must be matched to a
 * port, so a new configuration counts at once.
 */
#include "SimCpsGen2Lanes.h"

#include "CpsGen2PortMap.h"
#include "CpsRegisters.h"
#include "SimPE.h"

#include <algorithm>

namespace
{
constexpr uint32_t kCounterMax = 15;

// The reset taps (8, then zeros) against the default best taps give 8*144 + 36 + 9 + 1 = 1198. A
// tap of weight 0 has no influence.
uint32_t Bowl(const DfeTaps& taps, const DfeTaps& best)
{
    uint32_t sum = 0;
    for (int i = 0; i < kDfeFields; ++i)
    {
        const int32_t d = taps[i] - best[i];
        sum += static_cast<uint32_t>(CSimCpsGen2Lanes::kWeights[i] * d * d);
    }
    return sum;
}
} // namespace

CSimCpsGen2Lanes::CSimCpsGen2Lanes(uint16_t wDeviceID, uint32_t ulNumLanes)
    : m_wDeviceID(wDeviceID), m_lanes(ulNumLanes)
{
    // Puts the reset value of the tap register into effect without a load write, so register and
    // working taps agree at the start.
    for (Lane& lane : m_lanes)
        lane.loaded = DecodeDfeTaps(lane.ulDfeTaps);
}

uint32_t* CSimCpsGen2Lanes::LaneRegister(uint32_t ulOffset, uint32_t* pulLane)
{
    const uint32_t n = NumLanes();
    if (ulOffset >= CpsLaneReg::LaneControl(0) && ulOffset < CpsLaneReg::LaneControl(n))
    {
        // Sets the lane even when the offset then proves to be none of the three registers and
        // null is returned.
        Lane& lane = m_lanes[*pulLane = (ulOffset - CpsLaneReg::LaneControl(0)) / CpsLaneReg::LaneStride];
        // The remainder identifies the register within a lane's block, so the labels are the lane
        // 0 addresses reduced the same way.
        switch (ulOffset % CpsLaneReg::LaneStride)
        {
        case CpsLaneReg::LaneErrDetect(0) % CpsLaneReg::LaneStride:
            return &lane.ulErrDetect;
        case CpsLaneReg::LaneDfeControl(0) % CpsLaneReg::LaneStride:
            return &lane.ulDfeControl;
        case CpsLaneReg::LaneDfeTaps(0) % CpsLaneReg::LaneStride:
            return &lane.ulDfeTaps;
        default:
            return nullptr;
        }
    }
    if (ulOffset >= CpsLaneReg::LaneTransmitter(0) && ulOffset < CpsLaneReg::LaneTransmitter(n) &&
        (ulOffset - CpsLaneReg::LaneTransmitter(0)) % CpsLaneReg::LaneStatusStride == 0)
        return &m_lanes[*pulLane = (ulOffset - CpsLaneReg::LaneTransmitter(0)) / CpsLaneReg::LaneStatusStride]
                    .ulTransmitter;
    return nullptr;
}

int32_t CSimCpsGen2Lanes::PortOfLane(uint32_t ulQuadConfig, uint32_t ulLane) const
{
    CpsGen2PortMap map{};
    // A quad configuration that gives no valid map leaves the lane without a port, which
    // CountErrors treats like an untrained one.
    if (!BuildCpsGen2PortMap(m_wDeviceID, ulQuadConfig, &map))
        return -1;
    for (uint32_t p = 0; p < kCpsGen2MaxPorts; ++p)
        if (map.aPorts[p].bPresent && ulLane >= map.aPorts[p].ucFirstLane &&
            ulLane <= map.aPorts[p].ucLastLane)
            return static_cast<int32_t>(p);
    return -1;
}

int32_t CSimCpsGen2Lanes::FirstLaneOfPort(uint32_t ulQuadConfig, uint32_t ulPort) const
{
    CpsGen2PortMap map{};
    if (!BuildCpsGen2PortMap(m_wDeviceID, ulQuadConfig, &map) || ulPort >= kCpsGen2MaxPorts ||
        !map.aPorts[ulPort].bPresent)
        return -1;
    return map.aPorts[ulPort].ucFirstLane;
}

// The remainder is carried between reads, so slow rates still show: a bowl of 40 gives 0 with 40
// pending, then 80 gives 1 with 16 pending. Reads of Lane Status 0 and of the error rate register
// draw on the same remainder.
uint32_t CSimCpsGen2Lanes::CountErrors(CSimPE& pe, uint32_t ulQuadConfig, uint32_t ulLane)
{
    Lane& lane = m_lanes[ulLane];
    const int32_t port = PortOfLane(ulQuadConfig, ulLane);
    // Leaves the pending part alone, so it resumes once the port is trained.
    if (port < 0 || static_cast<uint32_t>(port) >= pe.NumPorts() || !pe.Port(port).bTrained)
        return kCounterMax;
    lane.ulPending += Bowl(lane.loaded, lane.best);
    const uint32_t errors = lane.ulPending / kRateDivisor;
    lane.ulPending %= kRateDivisor;
    // Errors above the limit are lost; only the remainder below one error is carried on.
    return std::min(errors, kCounterMax);
}

void CSimCpsGen2Lanes::ResetPorts(uint32_t ulQuadConfig, uint32_t ulPorts)
{
    // A lane is reset when the bit of its port is set. The tap registers and the loaded taps
    // survive the reset.
    for (uint32_t l = 0; l < NumLanes(); ++l)
        if (const int32_t port = PortOfLane(ulQuadConfig, l); port >= 0 && (ulPorts >> port) & 1)
        {
            m_lanes[l].ulTransmitter = 0;
            m_lanes[l].ulPending = 0;
        }
}

bool CSimCpsGen2Lanes::Read(CSimPE& pe, uint32_t ulQuadConfig, uint32_t ulOffset, uint32_t* pulValue)
{
    const uint32_t n = NumLanes();
    if (ulOffset >= CpsLaneReg::LaneStatus0(0) && ulOffset < CpsLaneReg::LaneStatus0(n) &&
        (ulOffset - CpsLaneReg::LaneStatus0(0)) % CpsLaneReg::LaneStatusStride == 0)
    {
        const uint32_t l = (ulOffset - CpsLaneReg::LaneStatus0(0)) / CpsLaneReg::LaneStatusStride;
        *pulValue = CountErrors(pe, ulQuadConfig, l) << CpsLaneReg::St0ErrShift;
        return true;
    }
    if (CpsReg::Is1616(m_wDeviceID) && ulOffset >= CpsLaneReg::PortErrRate(0) &&
        ulOffset < CpsLaneReg::PortErrRate(pe.NumPorts()) &&
        (ulOffset - CpsLaneReg::PortErrRate(0)) % 0x40 == 0)
    {
        uint32_t& reg = m_errRate[ulOffset];
        const int32_t lane = FirstLaneOfPort(ulQuadConfig, (ulOffset - CpsLaneReg::PortErrRate(0)) / 0x40);
        // Only the port's first lane feeds the register. Without a present port the stored value
        // is returned unchanged.
        if (lane >= 0)
        {
            // Unlike the lane counter this one accumulates over reads and stops at the top of its
            // field instead of spilling into the neighbouring bits; a write sets it anew.
            const uint32_t count =
                std::min<uint32_t>((reg & CpsLaneReg::ErrRateCountMask) + CountErrors(pe, ulQuadConfig, lane),
                                   CpsLaneReg::ErrRateCountMask);
            reg = (reg & ~CpsLaneReg::ErrRateCountMask) | count;
        }
        *pulValue = reg;
        return true;
    }
    uint32_t lane = 0;
    if (uint32_t* reg = LaneRegister(ulOffset, &lane))
        return *pulValue = *reg, true;
    return false;
}

bool CSimCpsGen2Lanes::Write(CSimPE& pe, uint32_t ulQuadConfig, uint32_t ulOffset, uint32_t ulValue)
{
    const uint32_t n = NumLanes();
    // Accepting the write without storing it stops the caller from keeping the value elsewhere.
    if (ulOffset >= CpsLaneReg::LaneStatus0(0) && ulOffset < CpsLaneReg::LaneStatus0(n) &&
        (ulOffset - CpsLaneReg::LaneStatus0(0)) % CpsLaneReg::LaneStatusStride == 0)
        return true; // read-only
    if (CpsReg::Is1616(m_wDeviceID) && ulOffset >= CpsLaneReg::PortErrRate(0) &&
        ulOffset < CpsLaneReg::PortErrRate(pe.NumPorts()) &&
        (ulOffset - CpsLaneReg::PortErrRate(0)) % 0x40 == 0)
        return m_errRate[ulOffset] = ulValue, true;
    if (ulOffset == CpsReg::Gen2DeviceReset)
    {
        // The bits below the PLL shift select the ports; without the go bit nothing is reset.
        if (ulValue & CpsReg::Gen2ResetGo)
            ResetPorts(ulQuadConfig, ulValue & ((1u << CpsReg::Gen2ResetPllShift) - 1));
        return true;
    }
    uint32_t lane = 0;
    uint32_t* reg = LaneRegister(ulOffset, &lane);
    if (!reg)
        return false;
    *reg = ulValue;
    // LaneRegister also returns the other lane registers, so the offset is checked again. Without
    // the load bit the register changes but the lane keeps working with its old taps.
    if (ulOffset == CpsLaneReg::LaneDfeTaps(lane) && (ulValue & CpsLaneReg::DfeLoad))
        m_lanes[lane].loaded = DecodeDfeTaps(ulValue);
    return true;
}
