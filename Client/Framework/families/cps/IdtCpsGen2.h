/*
 * Declares the port, lane speed, routing, discovery and link maintenance calls for this switch
 * family. A call names its device through the shared address parameters, returns an int32_t status
 * and hands results back through pointers. Cps1616SetPortSpeedMHz has the same signature as
 * CpsGen2SetPortSpeedMHz, so either one fits the same function slot. Routes go in one at a time
 * through CpsGen2RouteAddEntry, or as an array with its count through CpsGen2PutRoutingTable.
 */
#pragma once

#include "HalInterface.h"

#include <cstdint>

// The IDT CPS Gen2 functions (CPS1848, CPS1432, the 0377h device and the 1616 family).
int32_t CpsGen2GetPortWidth(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint8_t* pucCurrentWidth,
                            uint8_t* pucCurrentLane, uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth,
                            uint32_t* pulPoweredDown, uint32_t* pulPortType);
int32_t CpsGen2GetPortControl(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulFieldMask,
                              RioPortControl* pFields);
int32_t CpsGen2GetPortSpeedMHz(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t* pulMHz);
int32_t CpsGen2SetPortSpeedMHz(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulMHz);
int32_t Cps1616SetPortSpeedMHz(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulMHz);
int32_t CpsGen2RouteAddEntry(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t ucPort,
                             uint32_t ulRouteType, uint32_t ulSpecialType);
int32_t CpsGen2RouteGetEntry(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint16_t wRoutedID, uint8_t* pucPort,
                             uint32_t* pulRouteType, uint32_t* pulSpecialType);
int32_t CpsGen2PutRoutingTable(TWFM_PE_ADDRESS_PARAMS, uint8_t ucTable, uint32_t ulCount,
                               const RouteEntry* pEntries);
int32_t CpsGen2DiscoveryPreInit(TWFM_PE_ADDRESS_PARAMS);
int32_t CpsGen2SendLinkMaintRequest(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint32_t ulCommand,
                                    uint8_t* pucAckID, uint8_t* pucLinkStatus);
