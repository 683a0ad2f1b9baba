#include "PortControlFields.h"

#include "HalDispatchCommon.h"

int32_t ReadPortControlFields(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort,
                              std::span<const PortControlField> fields, uint32_t* pulFieldMask,
                              RioPortControl* pFields)
{
    (void)wVendorID;
    (void)wDeviceID;
    if (!pulFieldMask || !pFields)
        return TWFM_ERR_INVALID_PARAMETER;
    uint32_t control = 0;
    const uint32_t offset =
        RioReg::EfPortRegister(RioReg::DefaultExtFeaturesPointer, RioReg::EfPortControl, ucPort);
    const int32_t lStatus = hal_detail::ReadReg(ucLocalPort, ulDestID, ucHopCount, offset, &control);
    if (lStatus != 0)
        return lStatus;
    uint32_t delivered = 0;
    for (const PortControlField& field : fields)
    {
        const uint32_t bit = 1u << field.ucTopBit;
        if (!(*pulFieldMask & bit))
            continue;
        const uint32_t low = field.ucTopBit + 1u - field.ucWidth;
        pFields->aulFields[field.ucTopBit] = (control >> low) & ((1u << field.ucWidth) - 1);
        delivered |= bit;
    }
    *pulFieldMask = delivered;
    return 0;
}
