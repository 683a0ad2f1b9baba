// Accept-all mode, discovery preparation, EEPROM access and VDID support: the defaults do nothing or
// report that the operation is not supported.
#include "FrameworkDebug.h"
#include "HalDispatchCommon.h"

using namespace hal_detail;

int32_t SetAcceptAll(TWFM_PE_ADDRESS_PARAMS, uint32_t ulEnable)
{
    // Without a family function this reports success and touches no register, so a 0 does not
    // prove that the mode changed.
    return FamilyOr(0, &HalInterface::HalSetAcceptAll, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS, ulEnable);
}

int32_t DiscoveryPreInit(TWFM_PE_ADDRESS_PARAMS)
{
    // Preparation is optional, so a device without a family function passes with 0 and discovery
    // can go on.
    return FamilyOr(0, &HalInterface::HalDiscoveryPreInit, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS);
}

int32_t SwitchUsesDeviceID(uint16_t wVendorID, uint16_t wDeviceID)
{
    // The IDs appear twice because the first pair finds the record and the second is passed to the
    // function. The default 0 is an answer, "no", and not a status.
    return FamilyOr(0, &HalInterface::HalSwitchUsesDeviceID, wVendorID, wDeviceID, wVendorID, wDeviceID);
}

int32_t IsEepromAccessSupported(uint16_t wVendorID, uint16_t wDeviceID)
{
    return FamilyOr(0, &HalInterface::HalIsEepromAccessSupported, wVendorID, wDeviceID, wVendorID, wDeviceID);
}

int32_t EepromInit(TWFM_PE_ADDRESS_PARAMS)
{
    // Unlike the optional steps above, the EEPROM operations fail by default; a 0 would let the
    // caller believe that the access had taken place.
    return FamilyOr(TWFM_ERR_NOT_SUPPORTED, &HalInterface::HalEepromInit, wVendorID, wDeviceID,
                    TWFM_PE_ADDRESS_ARGS);
}

int32_t EepromWrite(TWFM_PE_ADDRESS_PARAMS, uint16_t wByteCount, uint16_t wAddress, const uint8_t* pData)
{
    return FamilyOr(TWFM_ERR_NOT_SUPPORTED, &HalInterface::HalEepromWrite, wVendorID, wDeviceID,
                    TWFM_PE_ADDRESS_ARGS, wByteCount, wAddress, pData);
}

int32_t EepromRead(TWFM_PE_ADDRESS_PARAMS, uint16_t wByteCount, uint16_t wAddress, uint8_t* pBuffer)
{
    // By default pBuffer is left unfilled, so its content counts only when the status is 0.
    return FamilyOr(TWFM_ERR_NOT_SUPPORTED, &HalInterface::HalEepromRead, wVendorID, wDeviceID,
                    TWFM_PE_ADDRESS_ARGS, wByteCount, wAddress, pBuffer);
}

int32_t EepromSetDevice(TWFM_PE_ADDRESS_PARAMS, uint32_t ulAddressSize, uint8_t ucI2CAddress)
{
    return FamilyOr(TWFM_ERR_NOT_SUPPORTED, &HalInterface::HalEepromSetDevice, wVendorID, wDeviceID,
                    TWFM_PE_ADDRESS_ARGS, ulAddressSize, ucI2CAddress);
}

int32_t GetVDIDCaps(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwCaps, uint16_t* pwNumSecondaryIDs)
{
    int32_t lStatus = 0;
    // RunFamily's result separates a device without the function, which is a success with zeros,
    // from a function that ran and failed, whose status is passed on.
    if (!RunFamily(lStatus, &HalInterface::HalGetVDIDCaps, wVendorID, wDeviceID, TWFM_PE_ADDRESS_ARGS, pwCaps,
                   pwNumSecondaryIDs))
    {
        Put(pwCaps, uint16_t{0});
        Put(pwNumSecondaryIDs, uint16_t{0});
        DebugPrintf(TWFM_DEBUG_DISCOVERY, "No custom VDID Caps. Flags=0, Num2ary=0\n");
        return 0;
    }
    if (lStatus != 0)
    {
        DebugPrintf(TWFM_DEBUG_DISCOVERY, "Can't get VDID caps.\n");
        return lStatus;
    }
    // The flags can only be tested through pwCaps, so a null pointer is treated like a device
    // without secondary IDs and the count becomes 0.
    if (!pwCaps || !(*pwCaps & TWFM_VDID_SECONDARY_IDS))
    {
        Put(pwNumSecondaryIDs, uint16_t{0});
        DebugPrintf(TWFM_DEBUG_DISCOVERY, "No custom VDID Caps. Num2ary=0\n");
        return 0;
    }
    DebugPrintf(TWFM_DEBUG_DISCOVERY, "Supports 2ary DestIDs.\n");
    uint16_t wCount = 0;
    // The count comes from its own operation and replaces whatever the family's capability
    // function stored. The local lets this work when pwNumSecondaryIDs is null and keeps a failed
    // query from changing it.
    if ((lStatus = GetNumSecondaryDestIDs(TWFM_PE_ADDRESS_ARGS, &wCount)) != 0)
        return lStatus;
    Put(pwNumSecondaryIDs, wCount);
    DebugPrintf(TWFM_DEBUG_DISCOVERY, "Num2ary=%d\n", wCount);
    return 0;
}

int32_t GetNumSecondaryDestIDs(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwCount)
{
    int32_t lStatus = 0;
    if (RunFamily(lStatus, &HalInterface::HalGetNumSecondaryDestIDs, wVendorID, wDeviceID,
                  TWFM_PE_ADDRESS_ARGS, pwCount))
        return lStatus;
    // A count of 0 fits the two functions below, which by default support no index: a loop over
    // the count never calls them.
    Put(pwCount, uint16_t{0});
    return 0;
}

int32_t GetSecondaryDestID(TWFM_PE_ADDRESS_PARAMS, uint32_t ulIndex, uint16_t* pwDestID,
                           uint16_t* pwLongDestID)
{
    // Neither output is written by default, so both are valid only after a 0 status.
    return FamilyOr(TWFM_ERR_NOT_SUPPORTED, &HalInterface::HalGetSecondaryDestID, wVendorID, wDeviceID,
                    TWFM_PE_ADDRESS_ARGS, ulIndex, pwDestID, pwLongDestID);
}

int32_t SetSecondaryDestID(TWFM_PE_ADDRESS_PARAMS, uint32_t ulIndex, const uint16_t* pwDestID,
                           const uint16_t* pwLongDestID)
{
    return FamilyOr(TWFM_ERR_NOT_SUPPORTED, &HalInterface::HalSetSecondaryDestID, wVendorID, wDeviceID,
                    TWFM_PE_ADDRESS_ARGS, ulIndex, pwDestID, pwLongDestID);
}
