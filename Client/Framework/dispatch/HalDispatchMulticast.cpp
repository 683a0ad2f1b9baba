// Multicast capabilities, masks and associations.
#include "HalDispatchCommon.h"

using namespace hal_detail;

namespace
{
// Turns the operation code of MulticastMaskOp into the command bits of the mask register. Code 0
// takes the default branch, the verify whose answer is read back afterwards.
uint32_t MaskCommand(uint32_t ulOperation)
{
    switch (ulOperation)
    {
    case 1:
        return RioReg::McastMaskCmdAddPort;
    case 2:
        return RioReg::McastMaskCmdDeletePort;
    case 4:
        return RioReg::McastMaskCmdDeleteAll;
    case 5:
        return RioReg::McastMaskCmdAddAll;
    default:
        return RioReg::McastMaskCmdVerify;
    }
}

// Here 3 is the add and 2 the delete; code 0 yields command 0, which is the verify.
uint32_t AssocCommand(uint32_t ulOperation)
{
    if (ulOperation == 2)
        return RioReg::AssocCmdDelete;
    return ulOperation == 3 ? RioReg::AssocCmdAdd : 0;
}

// Reads a command register's present bit after a verify.
int32_t ReadPresent(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulOffset,
                    uint32_t* pulPresent)
{
    uint32_t value = 0;
    const int32_t lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, ulOffset, &value);
    // The present bit is only masked out, not turned into 1, so callers should test for non-zero.
    // A failed read leaves the output alone.
    if (lStatus == 0)
        *pulPresent = value & RioReg::MulticastPresent;
    return lStatus;
}
} // namespace

int32_t GetMulticastCaps(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulSupported, uint32_t* pulSimpleAssoc,
                         uint32_t* pulBlockAssoc, uint32_t* pulPerPortAssoc, uint32_t* pulMaxAssocPerMask,
                         uint32_t* pulMaxMasks, uint32_t* pulNeedsRoutes)
{
    if (!pulSupported)
        return TWFM_ERR_INVALID_PARAMETER;
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetMulticastCaps, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  pulSupported, pulSimpleAssoc, pulBlockAssoc, pulPerPortAssoc, pulMaxAssocPerMask,
                  pulMaxMasks, pulNeedsRoutes))
        return lStatus;
    uint32_t features = 0;
    // Asks through the dispatcher and not the register, so a family's own feature word is
    // respected.
    if ((lStatus = GetFeatures(TWFM_PE_ADDRESS_ARGS, &features)) != 0)
        return lStatus;
    if (!(features & RioReg::FeatMulticast))
    {
        *pulSupported = 0;
        // No multicast is a valid answer and returns 0. The other outputs are not written, so a
        // caller must look at pulSupported before using them.
        return 0;
    }
    uint32_t support = 0;
    uint32_t info = 0;
    // Both registers are read before any output is set, so a failed access never leaves a partly
    // filled result.
    if ((lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::SwitchMulticastSupport, &support)) !=
            0 ||
        (lStatus = ReadReg(ucLocalPort, ulDestID, ucHopCount, RioReg::SwitchMulticastInformation, &info)) !=
            0)
        return lStatus;
    *pulSupported = 1;
    Put(pulSimpleAssoc, (support & RioReg::McastSupportSimpleAssoc) ? 1u : 0u);
    Put(pulBlockAssoc, (info & RioReg::McastInfoBlockAssoc) ? 1u : 0u);
    Put(pulPerPortAssoc, (info & RioReg::McastInfoPerPortAssoc) ? 1u : 0u);
    // The field stores the count less one. With info 00FF0010h the field is FFh, which gives 256
    // associations per mask, and the low half gives 16 masks.
    Put(pulMaxAssocPerMask, ((info >> 16) & 0x3FFF) + 1);
    Put(pulMaxMasks, info & 0xFFFF);
    Put(pulNeedsRoutes, 0u);
    return 0;
}

int32_t MulticastMaskOp(TWFM_PE_ADDRESS_PARAMS, uint32_t ulOperation, uint16_t wMask, uint8_t ucPort,
                        uint32_t* pulPresent)
{
    // Only a verify returns an answer, so only then is the output required.
    if (ulOperation == 0 && !pulPresent)
        return TWFM_ERR_INVALID_PARAMETER;
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalMulticastMaskOp, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ulOperation, wMask, ucPort, pulPresent))
        return lStatus;
    // Mask, port and command share one word. The 16-bit mask is widened to unsigned before the
    // shift, so its high bits cannot run into the sign of an int.
    const uint32_t command = (uint32_t{wMask} << RioReg::McastMaskShift) |
                             (uint32_t{ucPort} << RioReg::McastPortShift) | MaskCommand(ulOperation);
    if ((lStatus = WriteReg(ucLocalPort, ulDestID, ucHopCount, RioReg::MulticastMaskPort, command)) != 0)
        return lStatus;
    // The verify command must be written first, since the present bit read from the same register
    // answers the last command.
    return ulOperation == 0
               ? ReadPresent(ucLocalPort, ulDestID, ucHopCount, RioReg::MulticastMaskPort, pulPresent)
               : 0;
}

int32_t MulticastAssocOp(TWFM_PE_ADDRESS_PARAMS, uint32_t ulOperation, uint32_t ulLarge, uint16_t wHighDestID,
                         uint16_t wDestID, uint16_t wMask, uint8_t ucPort, uint32_t* pulPresent)
{
    if (ulOperation == 0 && !pulPresent)
        return TWFM_ERR_INVALID_PARAMETER;
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalMulticastAssocOp, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS,
                  ulOperation, ulLarge, wHighDestID, wDestID, wMask, ucPort, pulPresent))
        return lStatus;
    // The first word names the destination IDs, the second the mask, port, transport size and
    // command. High ID 12h and ID 34h make a first word of 00120034h.
    const uint32_t words[2] = {(uint32_t{wHighDestID} << 16) | wDestID,
                               (uint32_t{wMask} << RioReg::McastMaskShift) |
                                   (uint32_t{ucPort} << RioReg::McastPortShift) |
                                   (ulLarge ? RioReg::AssocLargeTransport : 0) | AssocCommand(ulOperation)};
    // One write of two words fills the select register and the operations register after it, in
    // that order. The selection must be in place when the command arrives, or it would act on the
    // IDs of an earlier call.
    if ((lStatus = MaintWrite(ucLocalPort, ulDestID, ucHopCount, RioReg::MulticastAssociateSelect, words, 2,
                              4, 4)) != 0)
        return lStatus;
    // The answer is read from the operations register, where the second word went, and not from
    // the offset at which the write began.
    return ulOperation == 0 ? ReadPresent(ucLocalPort, ulDestID, ucHopCount,
                                          RioReg::MulticastAssociateOperations, pulPresent)
                            : 0;
}
