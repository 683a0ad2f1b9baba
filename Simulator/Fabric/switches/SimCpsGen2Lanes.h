#pragma once

#include "CpsGen2Lanes.h"

#include <cstdint>
#include <map>
#include <vector>

class CSimPE;

// The SerDes lanes of a simulated CPS Gen2 switch: transmitter, DFE and error-detect registers per lane,
// the lane error counters and a port reset. Each lane has an error model: every read of its Lane Status 0
// counts errors at a rate that grows with the square of each tap's distance from the lane's best taps
// (a bowl with one bottom), so an equaliser search can find them. The counter is cleared on read and
// saturates at 15; a lane whose port is not trained reads 15 errors every time.
class CSimCpsGen2Lanes
{
public:
    // Tap weights of the bowl and the best taps every lane starts with.
    static constexpr DfeTaps kBestTaps = {8, 12, 6, 3, 1, 0};
    static constexpr DfeTaps kWeights = {1, 8, 1, 1, 1, 0};
    // Errors per read are the bowl's value divided by this.
    static constexpr uint32_t kRateDivisor = 64;

    CSimCpsGen2Lanes(uint16_t wDeviceID, uint32_t ulNumLanes);

    bool Read(CSimPE& pe, uint32_t ulQuadConfig, uint32_t ulOffset, uint32_t* pulValue);
    bool Write(CSimPE& pe, uint32_t ulQuadConfig, uint32_t ulOffset, uint32_t ulValue);

    void SetBestTaps(uint32_t ulLane, const DfeTaps& taps) { m_lanes.at(ulLane).best = taps; }
    // The taps the lane works with: those of the last write to its tap register with the load bit set.
    const DfeTaps& LoadedTaps(uint32_t ulLane) const { return m_lanes.at(ulLane).loaded; }
    uint32_t NumLanes() const { return static_cast<uint32_t>(m_lanes.size()); }

private:
    struct Lane
    {
        DfeTaps best = kBestTaps;
        DfeTaps loaded{};
        uint32_t ulPending = 0; // errors in units of 1/kRateDivisor
        uint32_t ulTransmitter = 0;
        uint32_t ulErrDetect = 0;
        uint32_t ulDfeControl = 0x00040555; // reset value: DFE off
        uint32_t ulDfeTaps = 0x10488010;    // reset value: tap 0 = 8, the others 0
    };

    uint32_t* LaneRegister(uint32_t ulOffset, uint32_t* pulLane);
    // Errors counted by one read of the lane's Lane Status 0 (or 1616 Error Rate CSR).
    uint32_t CountErrors(CSimPE& pe, uint32_t ulQuadConfig, uint32_t ulLane);
    int32_t PortOfLane(uint32_t ulQuadConfig, uint32_t ulLane) const;
    int32_t FirstLaneOfPort(uint32_t ulQuadConfig, uint32_t ulPort) const;
    void ResetPorts(uint32_t ulQuadConfig, uint32_t ulPorts);

    uint16_t m_wDeviceID;
    std::vector<Lane> m_lanes;
    std::map<uint32_t, uint32_t> m_errRate; // 1616 family: Port n Error Rate CSR
};
