#pragma once

#include "CpsRegisters.h"

#include <array>
#include <cstdint>

// The SerDes lane registers of the IDT CPS Gen2 switches and the codec of the receiver equaliser (DFE) tap
// register, shared by the lane tools and the simulated switches. The lane blocks lie 100h apart from
// FF8000h with DFE 1 at +28h and DFE 2 at +2Ch (+18h and +1Ch are the data capture registers); the
// broadcast block at FFFF00h packs its registers closer, so its DFE copies sit at FFFF18h and FFFF1Ch.
namespace CpsLaneReg
{
// Per port (standard LP-Serial block at 100h and the error management block at 1000h).
constexpr uint32_t PortErrStatus(uint32_t p)
{
    return 0x158 + 0x20 * p;
}
constexpr uint32_t PortControl(uint32_t p)
{
    return 0x15C + 0x20 * p;
}
constexpr uint32_t PortErrRateEnable(uint32_t p)
{
    return 0x1044 + 0x40 * p;
}
constexpr uint32_t PortErrRate(uint32_t p)
{
    return 0x1068 + 0x40 * p;
}
constexpr uint32_t PortErrRateThreshold(uint32_t p)
{
    return 0x106C + 0x40 * p;
}
constexpr uint32_t PortOps(uint32_t p)
{
    return 0xF40004 + 0x100 * p;
}
constexpr uint32_t PortFlowMode(uint32_t p)
{
    return 0xF400F0 + 0x100 * p;
}
constexpr uint32_t PortLinkTimeout = 0x120;

// Per lane.
constexpr uint32_t LaneStatus0(uint32_t l)
{
    return 0x2010 + 0x20 * l;
}
constexpr uint32_t LaneTransmitter(uint32_t l)
{
    return 0x201C + 0x20 * l;
} // Lane Status 3
constexpr uint32_t LaneControl(uint32_t l)
{
    return CpsReg::Gen2Lane(l);
}
constexpr uint32_t LaneErrDetect(uint32_t l)
{
    return 0xFF800C + 0x100 * l;
}
constexpr uint32_t LaneDfeControl(uint32_t l)
{
    return 0xFF8028 + 0x100 * l;
}
constexpr uint32_t LaneDfeTaps(uint32_t l)
{
    return 0xFF802C + 0x100 * l;
}
constexpr uint32_t LaneStride = CpsReg::Gen2LaneStride;
constexpr uint32_t LaneStatusStride = 0x20;

// Port Error and Status CSR.
constexpr uint32_t EsIdle2Enable = 1u << 30;
constexpr uint32_t EsIdle2InUse = 1u << 29;
constexpr uint32_t EsPortError = 1u << 2;
constexpr uint32_t EsPortOk = 1u << 1;
constexpr uint32_t EsPortUninit = 1u << 0;
// Port Control CSR.
constexpr uint32_t CtlOverrideShift = CpsReg::CtlOverrideShift; // bits 26:24
constexpr uint32_t CtlOverrideMask = 7u << CtlOverrideShift;
constexpr uint32_t CtlPortDisable = CpsReg::CtlPortDisable;
constexpr uint32_t CtlOutputEnable = CpsReg::CtlOutputEnable;
constexpr uint32_t CtlInputEnable = CpsReg::CtlInputEnable;
constexpr uint32_t CtlPortLockout = 1u << 1;
// Written when error counting starts.
constexpr uint32_t ErrRateEnableValue = 0x004E8015;
constexpr uint32_t ErrRateValue = 0x00030000;
constexpr uint32_t ErrRateCountMask = 0xFF; // 1616 family: the port's count
// Port operations.
constexpr uint32_t OpsCountersEnable = 1u << 26;
constexpr uint32_t OpsTxFlowCtlDisable = 1u << 19;
constexpr uint32_t FlowModeRx = 1u << 0;

// Lane Status 0: the 8b/10b decoding error count, cleared when the register is read.
constexpr uint32_t St0ErrShift = 7;
constexpr uint32_t St0ErrMask = 0xFu << St0ErrShift;
// Lane Status 3: transmitter emphasis and the amplitude override.
constexpr uint32_t TxAmpProgEnable = 1u << 29;
constexpr uint32_t TxPreShift = 6; // bits 10:6
constexpr uint32_t TxPreMask = 0x1Fu << TxPreShift;
constexpr uint32_t TxPreMax = 31;
constexpr uint32_t TxPostMask = 0x3F; // bits 5:0
constexpr uint32_t TxPostMax = 63;
// Lane control.
constexpr uint32_t LaneLoopback10b = 1u << 15;
constexpr uint32_t LaneStrengthShift = 5; // bits 10:5
constexpr uint32_t LaneStrengthMask = 0x3Fu << LaneStrengthShift;
constexpr uint32_t LaneStrengthMax = 63;
// Lane error detect: loss of lane sync (bit 0) and of lane ready (bit 1).
constexpr uint32_t LaneLossMask = 0x3;
// DFE 1: bit 18 disables the equaliser; bits 17:12 take the offset and taps 4..0 from DFE 2.
constexpr uint32_t DfeDisable = 1u << 18;
constexpr uint32_t DfeFieldShift = 12; // bits 18:12
constexpr uint32_t DfeFieldMask = 0x7Fu << DfeFieldShift;
constexpr uint32_t DfeSelectAll = 0x3F; // DFE on, every tap from the tap register
// DFE 2: bit 0 loads the fields.
constexpr uint32_t DfeLoad = 1u << 0;
} // namespace CpsLaneReg

// The six fields of the DFE tap register: taps 0..4 and the offset (field 5).
constexpr int kDfeFields = 6;
using DfeTaps = std::array<int32_t, kDfeFields>;

struct DfeTapField
{
    uint32_t ulShift;
    uint32_t ulWidth;
    bool bSigned; // offset binary: stored = value + 2^(width-1)
    int32_t lMin;
    int32_t lMax;
};

// Tap 0 bits 4:1, tap 1 bits 10:5, tap 2 15:11, tap 3 19:16, tap 4 22:20, offset 28:23.
inline constexpr DfeTapField kDfeTapFields[kDfeFields] = {
    {1, 4, false, 0, 15}, {5, 6, false, 0, 63}, {11, 5, true, -15, 15},
    {16, 4, true, -7, 7}, {20, 3, true, -3, 3}, {23, 6, true, -31, 31},
};

DfeTaps DecodeDfeTaps(uint32_t ulRegister);
// Replaces every field (values are clamped into their ranges); bit 0 and the unnamed bits 31:29 keep
// what old holds.
uint32_t EncodeDfeTaps(const DfeTaps& taps, uint32_t ulOld);
int32_t ClampDfeTap(int iField, int32_t lValue);
