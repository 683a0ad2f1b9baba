// Identity, IDs, component tag and the capability registers.
#include "FamilyCommon.h"
#include "FrameworkDebug.h"
#include "HalDispatchCommon.h"

using namespace hal_detail;

namespace
{
// A default that copies one register (shifted and masked) to a 32-bit output.
int32_t ReadField(TWFM_PE_ADDRESS_PARAMS, uint32_t ulOffset, uint32_t ulShift, uint32_t ulMask,
                  uint32_t* pulOut)
{
    (void)wVendorID;
    (void)wDeviceID;
    // Callers such as GetNumPorts, which make no check of their own, rely on this one when the
    // default path runs.
    if (!pulOut)
        return TWFM_ERR_INVALID_PARAMETER;
    uint32_t value = 0;
    // The value goes to a local first, so a failed read leaves the caller's output as it was.
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, ulOffset, &value);
    // The shift comes before the mask, so ulMask describes the field at bit 0. With shift 8 and
    // mask FFh, a register value of 00001203h gives 12h.
    if (lStatus == 0)
        *pulOut = (value >> ulShift) & ulMask;
    return lStatus;
}
// A family's function for the slot, or the default that reads one register field.
template <typename Fn>
int32_t FieldOr(Fn HalInterface::*slot, TWFM_PE_ADDRESS_PARAMS, uint32_t ulOffset, uint32_t ulShift,
                uint32_t ulMask, uint32_t* pulOut)
{
    int32_t lStatus = 0;
    // The first ID pair selects the family record; the pair inside the address arguments is what
    // the family function itself receives. Once that function has run, its status is final, and a
    // failure does not lead to the register default.
    if (RunFamily(lStatus, slot, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS, pulOut))
        return lStatus;
    return ReadField(TWFM_PE_ADDRESS_ARGS, ulOffset, ulShift, ulMask, pulOut);
}
} // namespace

// Bypasses the family lookup, which would need the very IDs being read. Either output may be null,
// and both keep their values when the read fails.
int32_t GetDeviceAndVendor(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint16_t* pwDeviceID,
                           uint16_t* pwVendorID)
{
    uint32_t value = 0;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::DeviceIdentity, &value);
    if (lStatus == 0)
    {
        // The device ID is in the upper half and the vendor ID in the lower: 12345678h gives
        // device 1234h and vendor 5678h.
        Put(pwDeviceID, static_cast<uint16_t>(value >> 16));
        Put(pwVendorID, static_cast<uint16_t>(value & 0xFFFF));
    }
    return lStatus;
}

int32_t GetDeviceID(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwDestID, uint16_t* pwLongDestID)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetDeviceID, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  pwDestID, pwLongDestID))
        return lStatus;
    uint32_t value = 0;
    lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::BaseDeviceID, &value);
    if (lStatus == 0)
    {
        // One register carries both IDs, so a single read serves both outputs. The small one is
        // shifted down from its field, while the large one already sits at bit 0.
        Put(pwDestID,
            static_cast<uint16_t>((value >> RioReg::BaseDeviceIDSmallShift) & RioReg::BaseDeviceIDSmallMask));
        Put(pwLongDestID, static_cast<uint16_t>(value & RioReg::BaseDeviceIDLargeMask));
    }
    return lStatus;
}

int32_t SetDeviceID(TWFM_PE_ADDRESS_PARAMS, const uint16_t* pwDestID, const uint16_t* pwLongDestID)
{
    // A uint16_t can hold more than the small ID field, and an oversized value is refused before
    // anything is sent to the device. The check stands ahead of the dispatch, so family functions
    // get a small ID within range too.
    if (pwDestID && *pwDestID > RioReg::BaseDeviceIDSmallMask)
        return TWFM_ERR_INVALID_PARAMETER;
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalSetDeviceID, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  pwDestID, pwLongDestID))
        return lStatus;
    uint32_t value = 0;
    // The small and large IDs share this register, so its current content is read first and the
    // new IDs are merged into it. If the read fails nothing is written, because the merge would
    // start from 0 instead of the device's real value.
    lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::BaseDeviceID, &value);
    if (lStatus != 0)
        return lStatus;
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, RioReg::BaseDeviceID,
                    MergeBaseID(value, pwDestID, pwLongDestID));
}

int32_t GetComponentTag(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulTag)
{
    // Checked ahead of the dispatch, so a family function never sees a null output here.
    // ReadBreadcrumb's default path is covered by this check as well.
    if (!pulTag)
        return TWFM_ERR_INVALID_PARAMETER;
    int32_t lStatus = 0;
    // The slot test only decides whether to trace the call; RunFamily makes its own lookup and
    // does the work.
    if (HasFamilySlot(&HalInterface::HalGetComponentTag, wVendorID, wDeviceID))
        DebugPrintf(TWFM_DEBUG_DISCOVERY, "Calling custom HalGetComponentTag for %04x %04x\n", wVendorID,
                    wDeviceID);
    if (RunFamily(lStatus, &HalInterface::HalGetComponentTag, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  pulTag))
        return lStatus;
    DebugPrintf(
        TWFM_DEBUG_DISCOVERY,
        "Calling MaintRead(LocalPort=%d DestID=%d Hop=%d Offset=0x%x) to get ComponentTag for %04x %04x\n",
        ucLocalPort, static_cast<int32_t>(ulDestID), ucHopCount, RioReg::ComponentTag, wVendorID, wDeviceID);
    // The tag fills the whole register, so the caller's output is read into directly, without
    // shift or mask.
    return ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::ComponentTag, pulTag);
}

int32_t SetComponentTag(TWFM_PE_ADDRESS_PARAMS, uint32_t ulTag)
{
    int32_t lStatus = 0;
    if (HasFamilySlot(&HalInterface::HalSetComponentTag, wVendorID, wDeviceID))
        DebugPrintf(TWFM_DEBUG_DISCOVERY, "Calling custom HalSetComponentTag for %04x %04x, value %08x\n",
                    wVendorID, wDeviceID, ulTag);
    if (RunFamily(lStatus, &HalInterface::HalSetComponentTag, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ulTag))
        return lStatus;
    DebugPrintf(
        TWFM_DEBUG_DISCOVERY,
        "Calling MaintWrite(LocalPort=%d DestID=%d Hop=%d Offset=0x%x Value=%08x) to set ComponentTag "
        "for %04x %04x\n",
        ucLocalPort, static_cast<int32_t>(ulDestID), ucHopCount, RioReg::ComponentTag, ulTag, wVendorID,
        wDeviceID);
    // Overwrites the whole register, including a breadcrumb that WriteBreadcrumb's default stored
    // there.
    return WriteReg(ucLocalPort, ulDestID, ucHopCount, RioReg::ComponentTag, ulTag);
}

int32_t WriteBreadcrumb(TWFM_PE_ADDRESS_PARAMS, uint32_t ulValue)
{
    int32_t lStatus = 0;
    if (HasFamilySlot(&HalInterface::HalWriteBreadcrumb, wVendorID, wDeviceID))
        DebugPrintf(TWFM_DEBUG_DISCOVERY, "Calling custom HalWriteBreadcrumb for %04x %04x, value %08x\n",
                    wVendorID, wDeviceID, ulValue);
    if (RunFamily(lStatus, &HalInterface::HalWriteBreadcrumb, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ulValue))
        return lStatus;
    // Goes through SetComponentTag and not straight to the register, so a family that replaces
    // only the tag access has its function used for breadcrumbs as well.
    return SetComponentTag(TWFM_PE_ADDRESS_ARGS, ulValue);
}

int32_t ReadBreadcrumb(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulValue)
{
    int32_t lStatus = 0;
    if (HasFamilySlot(&HalInterface::HalReadBreadcrumb, wVendorID, wDeviceID))
        DebugPrintf(TWFM_DEBUG_DISCOVERY, "Calling custom HalReadBreadcrumb for %04x %04x\n", wVendorID,
                    wDeviceID);
    if (RunFamily(lStatus, &HalInterface::HalReadBreadcrumb, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  pulValue))
        return lStatus;
    // Has to mirror the fallback of WriteBreadcrumb: both must end at the same storage, or a
    // breadcrumb would not read back. A family that fills one breadcrumb slot therefore normally
    // needs the other too.
    return GetComponentTag(TWFM_PE_ADDRESS_ARGS, pulValue);
}

int32_t GetExtFeaturesPointer(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwPointer)
{
    if (!pwPointer)
        return TWFM_ERR_INVALID_PARAMETER;
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetExtFeaturesPointer, wVendorID, wDeviceID,
                  TWFM_PE_ADDRESS_ARGS, pwPointer))
        return lStatus;
    // ReadField stores 32 bits while the output has 16, so a local takes the value and is narrowed
    // afterwards. Passing the caller's pointer would write past it.
    uint32_t value = 0;
    // The pointer is the low half of the register: 00050100h gives block offset 0100h.
    // EfPortRegister builds the per-port register offsets on this result.
    lStatus = ReadField(TWFM_PE_ADDRESS_ARGS, RioReg::AssemblyInformation, 0, 0xFFFF, &value);
    if (lStatus == 0)
        *pwPointer = static_cast<uint16_t>(value);
    return lStatus;
}

int32_t GetNextExtFeaturesPointer(TWFM_PE_ADDRESS_PARAMS, uint16_t wBlock, uint16_t* pwNext)
{
    if (!pwNext)
        return TWFM_ERR_INVALID_PARAMETER;
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetNextExtFeaturesPointer, wVendorID, wDeviceID,
                  TWFM_PE_ADDRESS_ARGS, wBlock, pwNext))
        return lStatus;
    uint32_t value = 0;
    // wBlock itself is the register offset, and the link to the next block is in the upper half of
    // that header: 06000001h gives 0600h.
    lStatus = ReadField(TWFM_PE_ADDRESS_ARGS, wBlock, 16, 0xFFFF, &value);
    if (lStatus == 0)
        *pwNext = static_cast<uint16_t>(value);
    return lStatus;
}

int32_t GetSwitchPortInfo(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulInfo)
{
    if (!pulInfo)
        return TWFM_ERR_INVALID_PARAMETER;
    // Returns the register whole. GetNumPorts takes its count from the same register but has its
    // own slot, so a family that overrides one does not change the other.
    return FieldOr(&HalInterface::HalGetSwitchPortInfo, TWFM_PE_ADDRESS_ARGS, RioReg::SwitchPortInformation,
                   0, 0xFFFFFFFF, pulInfo);
}

int32_t GetFeatures(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulFeatures)
{
    if (!pulFeatures)
        return TWFM_ERR_INVALID_PARAMETER;
    // GetMulticastCaps reads its multicast flag through this function, so a family that adjusts
    // the feature word here also decides whether multicast is reported by default.
    return FieldOr(&HalInterface::HalGetFeatures, TWFM_PE_ADDRESS_ARGS, RioReg::PEFeatures, 0, 0xFFFFFFFF,
                   pulFeatures);
}

int32_t GetRouteTableDestIDLimit(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulLimit)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetRouteTableDestIDLimit, wVendorID, wDeviceID,
                  TWFM_PE_ADDRESS_ARGS, pulLimit))
        return lStatus;
    // The register is copied as it stands; no step turns the limit into a number of entries.
    return ReadField(TWFM_PE_ADDRESS_ARGS, RioReg::SwitchRouteTableDestIDLimit, 0, 0xFFFFFFFF, pulLimit);
}

int32_t GetNumPorts(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulCount)
{
    // Bits 8 to 15 hold the count: a register value of 00001203h means 12h, or 18 ports.
    return FieldOr(&HalInterface::HalGetNumPorts, TWFM_PE_ADDRESS_ARGS, RioReg::SwitchPortInformation, 8,
                   0xFF, pulCount);
}

int32_t GetSourceOps(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulOps)
{
    return FieldOr(&HalInterface::HalGetSourceOps, TWFM_PE_ADDRESS_ARGS, RioReg::SourceOperations, 0,
                   0xFFFFFFFF, pulOps);
}

int32_t GetDestOps(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulOps)
{
    return FieldOr(&HalInterface::HalGetDestOps, TWFM_PE_ADDRESS_ARGS, RioReg::DestinationOperations, 0,
                   0xFFFFFFFF, pulOps);
}

int32_t GetExtAddressingControl(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulControl)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetExtAddressingControl, wVendorID, wDeviceID,
                  TWFM_PE_ADDRESS_ARGS, pulControl))
        return lStatus;
    // Only the low three bits are kept, so whatever else the register holds does not reach the
    // caller.
    return ReadField(TWFM_PE_ADDRESS_ARGS, RioReg::PELogicalLayerControl, 0, 0x7, pulControl);
}

int32_t GetAssemblyIdentity(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwAssemblyID, uint16_t* pwAssemblyVendorID)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetAssemblyIdentity, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  pwAssemblyID, pwAssemblyVendorID))
        return lStatus;
    uint32_t value = 0;
    lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::AssemblyIdentity, &value);
    if (lStatus == 0)
    {
        // The assembly ID is in the upper half and its vendor in the lower, the same layout as in
        // GetDeviceAndVendor.
        Put(pwAssemblyID, static_cast<uint16_t>(value >> 16));
        Put(pwAssemblyVendorID, static_cast<uint16_t>(value & 0xFFFF));
    }
    return lStatus;
}
