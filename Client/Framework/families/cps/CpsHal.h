#pragma once

#include "HalInterface.h"

#include <cstdint>

// Functions of the IDT CPS records that the 70K2000 PPS shares. Entry values and registers: CpsRegisters.h.
int32_t CpsGen1GetPortWidth(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint8_t* pucCurrentWidth,
                            uint8_t* pucCurrentLane, uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth,
                            uint32_t* pulPoweredDown, uint32_t* pulPortType);
// Port n Control decoded as the generation has it; port type 1 (serial).
int32_t CpsReadPortWidth(TWFM_PE_ADDRESS_PARAMS, bool bGen2, uint8_t ucPort, uint8_t* pucCurrentWidth,
                         uint8_t* pucCurrentLane, uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth,
                         uint32_t* pulPoweredDown, uint32_t* pulPortType);
int32_t CpsGen1GetPortSpeedMHz(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulMHz);
int32_t CpsGen1RouteGetEntry(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t* pucPort,
                             uint32_t* pulRouteType, uint32_t* pulSpecialType);
int32_t CpsEnablePort(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulInput, uint32_t ulOutput);
int32_t CpsGetMulticastCaps(TWFM_PE_ADDRESS_PARAMS, uint32_t* pulSupported, uint32_t* pulSimpleAssoc,
                            uint32_t* pulBlockAssoc, uint32_t* pulPerPortAssoc, uint32_t* pulMaxAssocPerMask,
                            uint32_t* pulMaxMasks, uint32_t* pulNeedsRoutes);
int32_t CpsWriteDomain(TWFM_PE_ADDRESS_PARAMS);

// The widths of a Port n Control value; Gen2 adds the 2-lane width and the wider overrides.
void CpsDecodePortWidth(uint32_t ulControl, bool bGen2, uint8_t* pucCurrentWidth, uint8_t* pucCurrentLane,
                        uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth);
int32_t CpsGen1GetPortControl(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulFieldMask,
                              RioPortControl* pFields);

// Entry values of a route entry, and back.
bool CpsGen1EncodeEntry(uint32_t ulType, uint8_t ucPort, uint32_t ulSpecialType, uint32_t* pulValue);
void CpsGen1DecodeEntry(uint32_t ulValue, uint8_t* pucPort, uint32_t* pulType, uint32_t* pulSpecialType);
using CpsEncodeFn = bool (*)(uint32_t ulType, uint8_t ucPort, uint32_t ulSpecialType, uint32_t* pulValue);
// Writes a whole table: every ID the entries do not name is discarded. No entry array: nothing to do.
int32_t CpsPutRoutingTable(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount,
                           const RouteEntry* pEntries, CpsEncodeFn pfnEncode);
// Writes one entry through the table select, the destination ID and the entry register.
int32_t CpsWriteRouteEntry(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint32_t ulValue);
int32_t CpsReadRouteEntry(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint32_t* pulValue);
// The 512 entry words of a table (FFh: the shared one), in four blocks.
int32_t CpsReadTableWords(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulBase,
                          uint32_t* pulWords);
int32_t CpsWriteTableWords(uint8_t ucLocalPort, uint32_t ulDestID, uint8_t ucHopCount, uint32_t ulBase,
                           const uint32_t* pulWords);
uint32_t CpsTableBase(uint8_t ucTable);
// A heap array of the routes a table holds: default and discard entries are left out.
using CpsDecodeFn = void (*)(uint32_t ulValue, uint8_t* pucPort, uint32_t* pulType, uint32_t* pulSpecialType);
int32_t CpsTableToEntries(const uint32_t* pulWords, CpsDecodeFn pfnDecode, uint32_t* pulCount,
                          RouteEntry** ppEntries);
