/*
 * Defines the contract between the dispatcher and the device families: a table of function
 * pointers that share one addressing convention. A dispatch function looks for the family's slot
 * first, passes its own arguments on and returns the slot's status unchanged; if there is no
 * implementation it uses RapidIO standard registers, a neutral answer or a not-supported error.
 * Records are found by the combined identity that TWFM_IDENTITY builds. A status of 0 means
 * success throughout, so a slot that fills outputs must report failure through its return value.
 */
#pragma once

#include "FrameworkTypes.h"

#include <cstdint>

// Every device operation takes the PE address first: vendor ID, device ID, local port (always 0 from
// the framework), destination ID (FFFFFFFFh with hop count 0 is the host's own device), hop count.
#define TWFM_PE_ADDRESS_PARAMS                                                                               \
    uint16_t wVendorID, uint16_t wDeviceID, uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount

// The port-control record of the port-control operation: aulFields[b] holds the field of Port n Control
// whose top bit is b; the in/out field mask names, by those top bits, the fields asked for and delivered.
struct RioPortControl
{
    // There is one element for each bit of a 32-bit register, so a mask bit number serves directly
    // as index. A field in bits 29 to 27, for instance, would be in aulFields[29] and be named by
    // mask bit 29; elements without a mask bit carry nothing.
    uint32_t aulFields[32];
};

// A device family's record: its identity (device ID << 16 | vendor ID) and 56 operation slots in fixed
// order. A null slot selects the standard RapidIO behaviour of the dispatcher.
struct HalInterface
{
    // FindHalInterface compares all 32 bits, so one record serves exactly one device and vendor
    // pair; a family with several device IDs needs a record for each.
    uint32_t ulIdentity;
    // Slots left out at the end of an aggregate initialiser become null, so a record needs to name
    // only what differs from the standard. An initialiser without names depends on the slot order,
    // and inserting a slot in the middle would shift those after it.
    int32_t (*HalGetPortWidth)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint8_t* pucCurrentWidth,
                               uint8_t* pucCurrentLane, uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth,
                               uint32_t* pulPoweredDown, uint32_t* pulPortType);
    // An implementation has to replace the requested mask with the delivered one, even when it
    // delivers fewer fields than were asked for.
    int32_t (*HalGetPortControl)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulFieldMask,
                                 RioPortControl* pFields);
    int32_t (*HalGetPortSpeedMHz)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulMHz);
    // The dispatcher has already checked ulMHz against its list of lane speeds, but whether this
    // device supports the speed is for the implementation to decide.
    int32_t (*HalSetPortSpeedMHz)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulMHz);
    int32_t (*HalGetDeviceID)(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwDestID, uint16_t* pwLongDestID);
    int32_t (*HalSetDeviceID)(TWFM_PE_ADDRESS_PARAMS, const uint16_t* pwDestID, const uint16_t* pwLongDestID);
    int32_t (*HalAcquireDeviceLock)(TWFM_PE_ADDRESS_PARAMS, uint16_t wHostID, uint16_t* pwHolder,
                                    uint32_t ulRetries, uint32_t ulBreakLock);
    int32_t (*HalGetCurDeviceLock)(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwHolder);
    int32_t (*HalReleaseDeviceLock)(TWFM_PE_ADDRESS_PARAMS, uint16_t wHostID, uint16_t* pwHolder);
    int32_t (*HalGetComponentTag)(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulTag);
    int32_t (*HalSetComponentTag)(TWFM_PE_ADDRESS_PARAMS, uint32_t ulTag);
    // The dispatcher refuses a null pulTrained before the call. The standard path yields 1 or 0,
    // and an implementation should keep to these values.
    int32_t (*HalIsPortTrained)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulTrained);
    int32_t (*HalGetExtFeaturesPointer)(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwPointer);
    int32_t (*HalGetNextExtFeaturesPointer)(TWFM_PE_ADDRESS_PARAMS, uint16_t wBlock, uint16_t* pwNext);
    // wEF is handed through from the caller, so an implementation with its registers elsewhere is
    // free to ignore it.
    int32_t (*HalGetPortErrorStatus)(TWFM_PE_ADDRESS_PARAMS, uint16_t wEF, uint8_t ucPort,
                                     uint32_t* pulStatus);
    // Takes the new value in and must leave the previous one in *pulValue, as the standard path
    // does. This slot and the next have the same signature, so exchanging them by mistake compiles
    // without complaint.
    int32_t (*HalSetResponseTimeout)(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulValue);
    int32_t (*HalSetLinkTimeout)(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulValue);
    int32_t (*HalEnablePort)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulInput, uint32_t ulOutput);
    // Has no destination or hop count, so the answer must follow from the two IDs without access
    // to the device.
    int32_t (*HalIsPerPortRouting)(uint16_t wVendorID, uint16_t wDeviceID);
    int32_t (*HalGetSwitchPortInfo)(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulInfo);
    int32_t (*HalGetMulticastCaps)(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulSupported, uint32_t* pulSimpleAssoc,
                                   uint32_t* pulBlockAssoc, uint32_t* pulPerPortAssoc,
                                   uint32_t* pulMaxAssocPerMask, uint32_t* pulMaxMasks,
                                   uint32_t* pulNeedsRoutes);
    int32_t (*HalMulticastMaskOp)(TWFM_PE_ADDRESS_PARAMS, uint32_t ulOperation, uint16_t wMask,
                                  uint8_t ucPort, uint32_t* pulPresent);
    int32_t (*HalMulticastAssocOp)(TWFM_PE_ADDRESS_PARAMS, uint32_t ulOperation, uint32_t ulLarge,
                                   uint16_t wHighDestID, uint16_t wDestID, uint16_t wMask, uint8_t ucPort,
                                   uint32_t* pulPresent);
    int32_t (*HalGetFeatures)(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulFeatures);
    int32_t (*HalSetAcceptAll)(TWFM_PE_ADDRESS_PARAMS, uint32_t ulEnable);
    int32_t (*HalRouteAddEntry)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t ucPort,
                                uint32_t ulRouteType, uint32_t ulSpecialType);
    // pulSpecialType is known to be non-null here, since the dispatcher checks it first.
    int32_t (*HalRouteGetEntry)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t* pucPort,
                                uint32_t* pulRouteType, uint32_t* pulSpecialType);
    int32_t (*HalSetDefaultPort)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort);
    int32_t (*HalGetRouteTableDestIDLimit)(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulLimit);
    // The implementation supplies the array as well as the count. The standard path takes its
    // array from TWFM_AllocRouteEntries, and a caller cannot tell which path produced the list, so
    // an implementation has to allocate in the same way.
    int32_t (*HalGetRoutingTable)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t* pulCount,
                                  RouteEntry** ppEntries);
    int32_t (*HalDiscoveryPreInit)(TWFM_PE_ADDRESS_PARAMS);
    int32_t (*HalSwitchUsesDeviceID)(uint16_t wVendorID, uint16_t wDeviceID);
    int32_t (*HalWriteBreadcrumb)(TWFM_PE_ADDRESS_PARAMS, uint32_t ulValue);
    int32_t (*HalReadBreadcrumb)(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulValue);
    int32_t (*HalGetNumPorts)(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulCount);
    int32_t (*HalGetSourceOps)(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulOps);
    int32_t (*HalGetDestOps)(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulOps);
    int32_t (*HalGetExtAddressingControl)(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulControl);
    int32_t (*HalGetAssemblyIdentity)(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwAssemblyID,
                                      uint16_t* pwAssemblyVendorID);
    int32_t (*HalGetDefaultPort)(TWFM_PE_ADDRESS_PARAMS, uint8_t* pucPort);
    // The list is read-only for the implementation. Null has to be handled here too, because the
    // dispatcher tests pEntries only after this slot has been passed over.
    int32_t (*HalPutRoutingTable)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount,
                                  const RouteEntry* pEntries);
    int32_t (*HalIsEepromAccessSupported)(uint16_t wVendorID, uint16_t wDeviceID);
    int32_t (*HalEepromInit)(TWFM_PE_ADDRESS_PARAMS);
    // The 16-bit count limits one call to 65535 bytes, so larger images must be split by the
    // caller.
    int32_t (*HalEepromWrite)(TWFM_PE_ADDRESS_PARAMS, uint16_t wByteCount, uint16_t wAddress,
                              const uint8_t* pData);
    int32_t (*HalEepromRead)(TWFM_PE_ADDRESS_PARAMS, uint16_t wByteCount, uint16_t wAddress,
                             uint8_t* pBuffer);
    int32_t (*HalEepromSetDevice)(TWFM_PE_ADDRESS_PARAMS, uint32_t ulAddressSize, uint8_t ucI2CAddress);
    int32_t (*HalPutEepromRoutingTable)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount,
                                        const RouteEntry* pEntries);
    // Error bits that remain set are reported through pulRemaining and are not a failure in
    // themselves.
    int32_t (*HalClearPortErrors)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulRemaining);
    int32_t (*HalGetAckIDStatus)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint8_t* pucInbound,
                                 uint8_t* pucOutstanding, uint8_t* pucOutbound);
    // ulCommand arrives unchecked, which lets a family offer commands beyond the two accepted by
    // the standard path.
    int32_t (*HalSendLinkMaintRequest)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulCommand,
                                       uint8_t* pucAckID, uint8_t* pucLinkStatus);
    int32_t (*HalResyncAckIDs)(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort);
    int32_t (*HalSetDiscovered)(TWFM_PE_ADDRESS_PARAMS, uint32_t ulFlag);
    int32_t (*HalGetVDIDCaps)(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwCaps, uint16_t* pwNumSecondaryIDs);
    int32_t (*HalGetNumSecondaryDestIDs)(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwCount);
    int32_t (*HalGetSecondaryDestID)(TWFM_PE_ADDRESS_PARAMS, uint32_t ulIndex, uint16_t* pwDestID,
                                     uint16_t* pwLongDestID);
    int32_t (*HalSetSecondaryDestID)(TWFM_PE_ADDRESS_PARAMS, uint32_t ulIndex, const uint16_t* pwDestID,
                                     const uint16_t* pwLongDestID);
};

// The device ID comes first here, although the address parameters start with the vendor ID;
// swapped arguments compile but match no record. Device 0x1234 with vendor 0x5678 gives
// 0x12345678. The device ID is widened before the shift, since a 16-bit value would be promoted to
// signed int and could overflow.
constexpr uint32_t TWFM_IDENTITY(uint16_t wDeviceID, uint16_t wVendorID)
{
    return (uint32_t{wDeviceID} << 16) | wVendorID;
}
