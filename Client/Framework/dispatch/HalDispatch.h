/*
 * Declares the dispatch layer through which RapidIO devices of different families are driven
 * alike. A call carries the vendor and device ID that choose the family record, then the local
 * port, destination ID and hop count that reach the device. Some defaults build on other
 * operations declared here: breadcrumbs fall back to the component tag, the VDID capabilities ask
 * for the secondary ID count, and the multicast capabilities start from the features. A family
 * function for the lower operation therefore also changes the higher one. Since the identity
 * selects the record, GetDeviceAndVendor has to supply it before the other operations can be used
 * on a newly found device.
 */
#pragma once

#include "HalInterface.h"

#include <cstdint>

// The device operations. Each looks up the family record of (device ID, vendor ID); when the record
// fills the slot of the same name (with a "Hal" prefix), that function runs with exactly these
// arguments, otherwise the standard RapidIO behaviour on the standard CARs and CSRs. Identity-only
// operations return their answer (0 or 1); the others return 0 or a negative framework status.

int32_t GetPortWidth(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint8_t* pucCurrentWidth,
                     uint8_t* pucCurrentLane, uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth,
                     uint32_t* pulPoweredDown, uint32_t* pulPortType);
int32_t GetPortControl(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulFieldMask,
                       RioPortControl* pFields);
int32_t GetPortSpeedMHz(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulMHz);
int32_t SetPortSpeedMHz(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulMHz);
// By default either output may be null and is then skipped, so a caller can ask for the small or
// the large ID alone.
int32_t GetDeviceID(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwDestID, uint16_t* pwLongDestID);
int32_t SetDeviceID(TWFM_PE_ADDRESS_PARAMS, const uint16_t* pwDestID, const uint16_t* pwLongDestID);
// By default ulRetries counts the tries after the first, so 0 means a single attempt. A non-zero
// ulBreakLock first frees the lock from its present holder. When the lock is refused, pwHolder, if
// given, receives the ID that holds it.
int32_t AcquireDeviceLock(TWFM_PE_ADDRESS_PARAMS, uint16_t wHostID, uint16_t* pwHolder, uint32_t ulRetries,
                          uint32_t ulBreakLock);
int32_t GetCurDeviceLock(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwHolder);
// By default a lock that is already free counts as released. A lock held by another host is left
// alone and reported as an error, with its holder in pwHolder.
int32_t ReleaseDeviceLock(TWFM_PE_ADDRESS_PARAMS, uint16_t wHostID, uint16_t* pwHolder);
int32_t GetComponentTag(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulTag);
int32_t SetComponentTag(TWFM_PE_ADDRESS_PARAMS, uint32_t ulTag);
int32_t IsPortTrained(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulTrained);
int32_t GetExtFeaturesPointer(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwPointer);
// wBlock is the register offset of a block header, as returned by GetExtFeaturesPointer or by an
// earlier call. The chain is walked by feeding each result back in, until the pointer is 0, which
// ends it in the RapidIO standard.
int32_t GetNextExtFeaturesPointer(TWFM_PE_ADDRESS_PARAMS, uint16_t wBlock, uint16_t* pwNext);
int32_t GetPortErrorStatus(TWFM_PE_ADDRESS_PARAMS, uint16_t wEF, uint8_t ucPort, uint32_t* pulStatus);
int32_t SetResponseTimeout(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulValue);
int32_t SetLinkTimeout(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulValue);
int32_t EnablePort(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulInput, uint32_t ulOutput);
int32_t IsPerPortRouting(uint16_t wVendorID, uint16_t wDeviceID);
int32_t GetSwitchPortInfo(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulInfo);
int32_t GetMulticastCaps(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulSupported, uint32_t* pulSimpleAssoc,
                         uint32_t* pulBlockAssoc, uint32_t* pulPerPortAssoc, uint32_t* pulMaxAssocPerMask,
                         uint32_t* pulMaxMasks, uint32_t* pulNeedsRoutes);
// By default ulOperation 0 verifies, 1 adds the port, 2 deletes it, 4 deletes all ports and 5 adds
// all. Operation 0 requires pulPresent; the default leaves it untouched for the others.
int32_t MulticastMaskOp(TWFM_PE_ADDRESS_PARAMS, uint32_t ulOperation, uint16_t wMask, uint8_t ucPort,
                        uint32_t* pulPresent);
// The operation codes differ from those of MulticastMaskOp: here 3 adds an association, 2 deletes
// it and 0 verifies it, with the answer in pulPresent.
int32_t MulticastAssocOp(TWFM_PE_ADDRESS_PARAMS, uint32_t ulOperation, uint32_t ulLarge, uint16_t wHighDestID,
                         uint16_t wDestID, uint16_t wMask, uint8_t ucPort, uint32_t* pulPresent);
int32_t GetFeatures(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulFeatures);
int32_t SetAcceptAll(TWFM_PE_ADDRESS_PARAMS, uint32_t ulEnable);
int32_t RouteAddEntry(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t ucPort,
                      uint32_t ulRouteType, uint32_t ulSpecialType);
int32_t RouteGetEntry(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t* pucPort,
                      uint32_t* pulRouteType, uint32_t* pulSpecialType);
int32_t SetDefaultPort(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort);
int32_t GetRouteTableDestIDLimit(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulLimit);
int32_t GetRoutingTable(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t* pulCount, RouteEntry** ppEntries);
int32_t DiscoveryPreInit(TWFM_PE_ADDRESS_PARAMS);
int32_t SwitchUsesDeviceID(uint16_t wVendorID, uint16_t wDeviceID);
// The default keeps the breadcrumb in the component tag, so writing one replaces the other unless
// the family gives it a place of its own.
int32_t WriteBreadcrumb(TWFM_PE_ADDRESS_PARAMS, uint32_t ulValue);
int32_t ReadBreadcrumb(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulValue);
int32_t GetNumPorts(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulCount);
int32_t GetSourceOps(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulOps);
int32_t GetDestOps(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulOps);
int32_t GetExtAddressingControl(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulControl);
int32_t GetAssemblyIdentity(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwAssemblyID, uint16_t* pwAssemblyVendorID);
int32_t GetDefaultPort(TWFM_PE_ADDRESS_PARAMS, uint8_t* pucPort);
int32_t PutRoutingTable(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount,
                        const RouteEntry* pEntries);
int32_t IsEepromAccessSupported(uint16_t wVendorID, uint16_t wDeviceID);
int32_t EepromInit(TWFM_PE_ADDRESS_PARAMS);
int32_t EepromWrite(TWFM_PE_ADDRESS_PARAMS, uint16_t wByteCount, uint16_t wAddress, const uint8_t* pData);
int32_t EepromRead(TWFM_PE_ADDRESS_PARAMS, uint16_t wByteCount, uint16_t wAddress, uint8_t* pBuffer);
int32_t EepromSetDevice(TWFM_PE_ADDRESS_PARAMS, uint32_t ulAddressSize, uint8_t ucI2CAddress);
int32_t PutEepromRoutingTable(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount,
                              const RouteEntry* pEntries);
int32_t ClearPortErrors(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulRemaining);
int32_t GetAckIDStatus(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint8_t* pucInbound, uint8_t* pucOutstanding,
                       uint8_t* pucOutbound);
int32_t SendLinkMaintRequest(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulCommand, uint8_t* pucAckID,
                             uint8_t* pucLinkStatus);
int32_t ResyncAckIDs(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort);
int32_t SetDiscovered(TWFM_PE_ADDRESS_PARAMS, uint32_t ulFlag);
// Succeeds with zero capabilities for a device whose family has no such function, so a caller
// tells "no VDIDs" from the outputs and not from the status.
int32_t GetVDIDCaps(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwCaps, uint16_t* pwNumSecondaryIDs);
int32_t GetNumSecondaryDestIDs(TWFM_PE_ADDRESS_PARAMS, uint16_t* pwCount);
int32_t GetSecondaryDestID(TWFM_PE_ADDRESS_PARAMS, uint32_t ulIndex, uint16_t* pwDestID,
                           uint16_t* pwLongDestID);
int32_t SetSecondaryDestID(TWFM_PE_ADDRESS_PARAMS, uint32_t ulIndex, const uint16_t* pwDestID,
                           const uint16_t* pwLongDestID);

// Device and vendor IDs from the Device Identity CAR; it has no slot, since the identity selects the record.
int32_t GetDeviceAndVendor(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint16_t* pwDeviceID,
                           uint16_t* pwVendorID);
