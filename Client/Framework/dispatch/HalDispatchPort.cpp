// Port state, speed, errors, time-outs and link maintenance.
#include "FrameworkDebug.h"
#include "HalDispatchCommon.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

using namespace hal_detail;

namespace
{
// Accepts only an exact match with an entry of TWFM_LANE_SPEEDS_MHZ; a value between two listed
// speeds is refused rather than rounded.
bool IsLaneSpeed(uint32_t ulMHz)
{
    return std::find(std::begin(TWFM_LANE_SPEEDS_MHZ), std::end(TWFM_LANE_SPEEDS_MHZ), ulMHz) !=
           std::end(TWFM_LANE_SPEEDS_MHZ);
}

// Reads a time-out register into the caller's variable after writing the caller's value into it.
int32_t SwapTimeout(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                    uint32_t* pulValue)
{
    // The old setting goes to a local first, because *pulValue still holds the new setting that
    // has to be written.
    uint32_t old = 0;
    // The read must come before the write, which replaces the old time-out in the register. If the
    // read fails, nothing is written and the device keeps its setting.
    int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, ulOffset, &old);
    if (lStatus == 0)
        lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, ulOffset, *pulValue);
    // The caller's variable changes only after both accesses succeed. On failure it still holds
    // the requested value, so the same variable can be passed again for a retry.
    if (lStatus == 0)
        *pulValue = old;
    return lStatus;
}

// One clearing round: writes 1 to the clearable error bits, keeps the others, reads the register back.
int32_t ClearRound(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                   uint32_t* pulValue)
{
    // The value from the last read is split into error and other bits, so *pulValue must hold a
    // fresh copy of the register on entry.
    const uint32_t errors = *pulValue & RioReg::ErrStsErrorBits;
    const uint32_t other = *pulValue & RioReg::ErrStsOtherBits;
    // Error bits outside the write-to-clear mask are written as 0. If, for instance, the error
    // bits read were 0x30 and the mask covered only 0x10, the word written would be 0x10 plus the
    // other bits as read.
    const uint32_t reset = (errors & RioReg::ErrStsWriteToClear) | other;
    DebugPrintf(TWFM_DEBUG_ACCESS, "Reset bits: 0x%08X\n", reset);
    const int32_t lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, ulOffset, reset);
    // Reading back tells ClearPortErrors which errors persist or have come up again. If the write
    // fails, the read is skipped and *pulValue keeps the earlier contents.
    return lStatus == 0 ? ReadReg(ucLocalPort, ulDestID, ucHopCount, ulOffset, pulValue) : lStatus;
}
} // namespace

// Without a family implementation this still returns 0, so the status alone does not show whether
// a width was obtained. A caller has to look for 0xFF in the four byte outputs; the two 32-bit
// outputs are then 0.
int32_t GetPortWidth(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint8_t* pucCurrentWidth,
                     uint8_t* pucCurrentLane, uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth,
                     uint32_t* pulPoweredDown, uint32_t* pulPortType)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetPortWidth, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS, ucPort,
                  pucCurrentWidth, pucCurrentLane, pucInitialWidth, pucOverrideWidth, pulPoweredDown,
                  pulPortType))
        return lStatus;
    for (uint8_t* width : {pucCurrentWidth, pucCurrentLane, pucInitialWidth, pucOverrideWidth})
        Put(width, uint8_t{0xFF});
    Put(pulPoweredDown, 0u);
    Put(pulPortType, 0u);
    return 0;
}

// With no family implementation the field mask is set to 0, which says that no field was
// delivered, and pFields is left untouched. Callers should read only the entries named by the
// returned mask.
int32_t GetPortControl(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulFieldMask,
                       RioPortControl* pFields)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetPortControl, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ucPort, pulFieldMask, pFields))
        return lStatus;
    Put(pulFieldMask, 0u);
    return TWFM_ERR_NOT_SUPPORTED;
}

// A speed of 0 with status 0 is the answer for a device whose family offers no speed query, so
// callers must handle 0 before they divide by the speed or compare it.
int32_t GetPortSpeedMHz(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulMHz)
{
    if (!pulMHz)
        return TWFM_ERR_INVALID_PARAMETER;
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetPortSpeedMHz, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ucPort, pulMHz))
        return lStatus;
    *pulMHz = 0;
    return 0;
}

int32_t SetPortSpeedMHz(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulMHz)
{
    // The check comes before the family call, so a HalSetPortSpeedMHz implementation receives only
    // listed speeds and an unlisted one never reaches the hardware.
    if (!IsLaneSpeed(ulMHz))
    {
        DebugPrintf(TWFM_DEBUG_ACCESS, "Invalid speed setting %d.\n", static_cast<int32_t>(ulMHz));
        return TWFM_ERR_INVALID_PARAMETER;
    }
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalSetPortSpeedMHz, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ucPort, ulMHz))
        return lStatus;
    DebugPrintf(TWFM_DEBUG_ACCESS, "No SetPortSpeed implementation for Device %x Vendor %x.\n", wDeviceID,
                wVendorID);
    return TWFM_ERR_NOT_SUPPORTED;
}

// The fallback reduces the PortOK bit of the port's error and status register to exactly 1 or 0,
// so the result can be compared with 1. *pulTrained is not written by the fallback when the
// register read fails.
int32_t IsPortTrained(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulTrained)
{
    if (!pulTrained)
        return TWFM_ERR_INVALID_PARAMETER;
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalIsPortTrained, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ucPort, pulTrained))
        return lStatus;
    uint32_t offset = 0;
    uint32_t value = 0;
    if ((lStatus = ReadEfPortRegister(TWFM_PE_ADDRESS_ARGS, RioReg::EfPortErrorStatus, ucPort, &offset,
                                      &value)) != 0)
        return lStatus;
    *pulTrained = (value & RioReg::ErrStsPortOK) ? 1 : 0;
    return 0;
}

// The caller supplies the extended features pointer wEF, so the fallback computes the register
// offset directly. IsPortTrained and ClearPortErrors take no such pointer and go through
// ReadEfPortRegister instead. The raw register value is returned, with status and error bits
// together.
int32_t GetPortErrorStatus(TWFM_PE_ADDRESS_PARAMS, uint16_t wEF, uint8_t ucPort, uint32_t* pulStatus)
{
    if (!pulStatus)
        return TWFM_ERR_INVALID_PARAMETER;
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetPortErrorStatus, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  wEF, ucPort, pulStatus))
        return lStatus;
    return ReadReg(ucLocalPort, ulDestID, ucHopCount,
                   RioReg::EfPortRegister(wEF, RioReg::EfPortErrorStatus, ucPort), pulStatus);
}

// pulValue works in both directions: it brings the new time-out and, after success on the standard
// path, holds the previous one. Passing the same variable to a second call therefore restores the
// old setting.
int32_t SetResponseTimeout(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulValue)
{
    if (!pulValue)
        return TWFM_ERR_INVALID_PARAMETER;
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalSetResponseTimeout, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  pulValue))
        return lStatus;
    return SwapTimeout(ucLocalPort, ulDestID, ucHopCount, RioReg::PortResponseTimeout, pulValue);
}

// Same exchange as SetResponseTimeout, but on the link time-out register. The value is passed in
// raw register form, with no conversion from a time unit.
int32_t SetLinkTimeout(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulValue)
{
    if (!pulValue)
        return TWFM_ERR_INVALID_PARAMETER;
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalSetLinkTimeout, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  pulValue))
        return lStatus;
    return SwapTimeout(ucLocalPort, ulDestID, ucHopCount, RioReg::PortLinkTimeout, pulValue);
}

// A device without a family implementation gets status 0 and no register access, so success here
// does not prove that the input or output enables changed.
int32_t EnablePort(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulInput, uint32_t ulOutput)
{
    return FamilyOr(0, &HalInterface::HalEnablePort, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS, ucPort,
                    ulInput, ulOutput);
}

// Status 0 means that the register accesses worked, not that the port is free of errors. The bits
// that could not be cleared come back in *pulRemaining, and callers must test that value as well.
// The fallback leaves it unwritten when an access fails.
int32_t ClearPortErrors(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulRemaining)
{
    if (!pulRemaining)
        return TWFM_ERR_INVALID_PARAMETER;
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalClearPortErrors, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ucPort, pulRemaining))
        return lStatus;
    uint32_t offset = 0;
    uint32_t value = 0;
    // The offset found here is reused by each clearing round, so the writes go to the same port
    // register that was read.
    if ((lStatus = ReadEfPortRegister(TWFM_PE_ADDRESS_ARGS, RioReg::EfPortErrorStatus, ucPort, &offset,
                                      &value)) != 0)
        return lStatus;
    DebugPrintf(TWFM_DEBUG_ACCESS, "Port Error Status: 0x%08X\n", value);
    DebugPrintf(TWFM_DEBUG_ACCESS, "Error bits: 0x%08X\n", value & RioReg::ErrStsErrorBits);
    DebugPrintf(TWFM_DEBUG_ACCESS, "Non-Error bits: 0x%08X\n", value & RioReg::ErrStsOtherBits);
    // At most two rounds run, so an error that keeps coming back cannot hold the caller in the
    // loop. ClearRound refreshes value each time: if the first read-back has no error bits, the
    // second round is skipped, and a port without errors is never written.
    for (int round = 0; round < 2 && (value & RioReg::ErrStsErrorBits) != 0; ++round)
        if ((lStatus = ClearRound(ucLocalPort, ulDestID, ucHopCount, offset, &value)) != 0)
            return lStatus;
    *pulRemaining = value & RioReg::ErrStsErrorBits;
    return 0;
}

// All three ackID values come from a single register read, so they belong to the same moment.
// Three separate reads could mix states while packets are moving.
int32_t GetAckIDStatus(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint8_t* pucInbound, uint8_t* pucOutstanding,
                       uint8_t* pucOutbound)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetAckIDStatus, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ucPort, pucInbound, pucOutstanding, pucOutbound))
        return lStatus;
    uint32_t offset = 0;
    uint32_t value = 0;
    if ((lStatus = ReadEfPortRegister(TWFM_PE_ADDRESS_ARGS, RioReg::EfPortLocalAckIDStatus, ucPort, &offset,
                                      &value)) != 0)
        return lStatus;
    // The lambda copies value when it is created, so it has to stay below the register read;
    // defined earlier it would extract fields from 0.
    const auto field = [value](uint32_t shift)
    { return static_cast<uint8_t>((value >> shift) & RioReg::AckIDFieldMask); };
    Put(pucInbound, field(RioReg::AckIDInboundShift));
    Put(pucOutstanding, field(RioReg::AckIDOutstandingShift));
    Put(pucOutbound, field(RioReg::AckIDOutboundShift));
    return 0;
}

int32_t SendLinkMaintRequest(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulCommand, uint8_t* pucAckID,
                             uint8_t* pucLinkStatus)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalSendLinkMaintRequest, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ucPort, ulCommand, pucAckID, pucLinkStatus))
        return lStatus;
    // This limit applies to the standard path only. A family implementation has already had its
    // chance above and may accept further commands.
    if (ulCommand != RioReg::LinkReqReset && ulCommand != RioReg::LinkReqInputStatus)
        return TWFM_ERR_INVALID_PARAMETER;
    uint32_t request = 0;
    if ((lStatus = EfPortRegister(TWFM_PE_ADDRESS_ARGS, RioReg::EfPortLinkMaintRequest, ucPort, &request)) !=
        0)
        return lStatus;
    // The response register is found from the distance between the two register constants, which
    // saves a second lookup. If they differed by 4, a request register at 0x140 would give a
    // response register at 0x144.
    const uint32_t response = request + (RioReg::EfPortLinkMaintResponse - RioReg::EfPortLinkMaintRequest);
    uint32_t value = 0;
    // The chain stops at the first failing access and lStatus keeps that error code. The response
    // is read last, since it answers the request written before it.
    if ((lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, request, ulCommand)) != 0 ||
        (lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, request, ulCommand)) != 0 ||
        (lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, response, &value)) != 0)
        return lStatus;
    // The response is read once, without polling. When its valid bit is clear, the ackID and
    // status fields mean nothing, so both outputs stay as they were.
    if (!(value & RioReg::LinkRespValid))
        return TWFM_ERR_LINK_REQUEST;
    Put(pucAckID, static_cast<uint8_t>((value >> RioReg::LinkRespAckIDShift) & RioReg::LinkRespAckIDMask));
    Put(pucLinkStatus, static_cast<uint8_t>(value & RioReg::LinkRespStatusMask));
    return 0;
}

// Realigning ackIDs has no standard fallback here: without a family implementation the caller gets
// TWFM_ERR_NOT_SUPPORTED and the port is left alone.
int32_t ResyncAckIDs(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort)
{
    return FamilyOr(TWFM_ERR_NOT_SUPPORTED, &HalInterface::HalResyncAckIDs, wVendorID, wDeviceID,
                    TWFM_PE_ADDRESS_ARGS, ucPort);
}

int32_t SetDiscovered(TWFM_PE_ADDRESS_PARAMS, uint32_t ulFlag)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalSetDiscovered, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ulFlag))
        return lStatus;
    uint16_t wEF = 0;
    uint32_t value = 0;
    if ((lStatus = GetExtFeaturesPointer(TWFM_PE_ADDRESS_ARGS, &wEF)) != 0)
        return lStatus;
    // The general control register exists once per block, so the offset is the block pointer plus
    // a constant, with no port number in it.
    const uint32_t offset = wEF + RioReg::EfPortGeneralControl;
    if ((lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, offset, &value)) != 0)
        return lStatus;
    // Only the discovered bit changes; the other bits are written back as read, since the register
    // also holds unrelated controls. Any non-zero flag sets the bit.
    value = ulFlag ? (value | RioReg::PortGenDiscovered) : (value & ~RioReg::PortGenDiscovered);
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, offset, value);
}
