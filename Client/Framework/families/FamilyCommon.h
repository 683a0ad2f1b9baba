#pragma once

#include "FrameworkTypes.h"
#include "HalInterface.h"

#include <cstdint>
#include <span>
#include <vector>

// Helpers the device-family records share.

// Hands a family's routing-table read to its caller as the heap array the caller frees
// (TWFM_FreeRouteEntries); -14 when it cannot be allocated.
int32_t HandOutRoutes(const std::vector<RouteEntry>& routes, uint32_t* pulCount, RouteEntry** ppEntries);

// The port-width answer of a device that cannot report its widths.
int32_t UnknownPortWidth(uint8_t* pucCurrentWidth, uint8_t* pucCurrentLane, uint8_t* pucInitialWidth,
                         uint8_t* pucOverrideWidth, uint32_t* pulPoweredDown, uint32_t* pulPortType,
                         uint32_t ulPoweredDown, uint32_t ulPortType);

// Serial ports whose Port n Control reads exactly 1 when powered down, else decoded as CPS Gen1
// (Tsi57x, Tsi721 and the like); port type 1.
int32_t PoweredSerialPortWidth(TWFM_PE_ADDRESS_PARAMS, uint8_t ucPort, uint8_t* pucCurrentWidth,
                               uint8_t* pucCurrentLane, uint8_t* pucInitialWidth, uint8_t* pucOverrideWidth,
                               uint32_t* pulPoweredDown, uint32_t* pulPortType);

// The local device is addressed with destination FFFFFFFFh and hop count 0.
constexpr bool IsLocalDevice(uint32_t ulDestID, uint8_t ucHopCount)
{
    return ulDestID == 0xFFFFFFFF && ucHopCount == 0;
}

// The Base Device ID word with the given IDs merged in (8-bit ID 23:16, 16-bit ID 15:0); a null
// pointer keeps that part.
uint32_t MergeBaseID(uint32_t ulOld, const uint16_t* pwDestID, const uint16_t* pwLongDestID);

// Registers every record; 1 when all were stored.
uint32_t RegisterAll(std::span<const HalInterface> records);

// The answer of an identity-only slot that is always 1.
constexpr int32_t ReportConstant(uint16_t, uint16_t)
{
    return 1;
}
