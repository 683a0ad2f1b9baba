#pragma once

#include "HalInterface.h"

#include <cstdint>

// The registry of device-family records (at most 256) and the framework's lifetime and settings.
bool RegisterHalInterface(const HalInterface* pInterface);
// The first registered record with identity (device ID << 16) | vendor ID; null when none.
const HalInterface* FindHalInterface(uint16_t wDeviceID, uint16_t wVendorID);

// Resets the platform; when that succeeds also the large-ID flag (0), the priority (2) and the registry.
int32_t TWFM_Init();
int32_t TWFM_Close();
uint32_t TWFM_Startup();
// Frees the route-list pool.
uint32_t TWFM_Shutdown();

void SetUseLongDestIDs(uint32_t ulFlag);
uint32_t GetUseLongDestIDs();
// Priority of every maintenance request, 0 to 2; other values are refused.
void SetTransactionPriority(uint32_t ulPriority);
uint32_t GetTransactionPriority();
