#pragma once

#include <cstdint>

// Start-up functions of the device families: each registers one record per device ID and returns 1
// when all of them were stored. The target-access object calls them right after TWFM_Init, in the
// order of kFamilyStartups; when two records carry the same identity the first registered is found.
uint32_t Vendor0002Dev0012HalInit();
uint32_t Vendor0002Dev0003HalInit();
uint32_t IDT70K2000HalInit();
uint32_t IDTCPSHalInit();
uint32_t NullIDHalInit();
uint32_t Vendor0001Dev0006HalInit();
uint32_t Vendor0001Dev0008HalInit();
uint32_t GenericEndpointHalInit();
uint32_t PMC6352HalInit();
uint32_t Vendor0030HalInit();
uint32_t Tsi57xHalInit();
uint32_t AMC460HalInit();
uint32_t Tsi721HalInit();

struct FamilyStartup
{
    const char* pszName;
    uint32_t (*pfnInit)();
};

inline constexpr FamilyStartup kFamilyStartups[] = {
    {"Vendor0002Dev0012HalInit", Vendor0002Dev0012HalInit},
    {"Vendor0002Dev0003HalInit", Vendor0002Dev0003HalInit},
    {"IDT70K2000HalInit", IDT70K2000HalInit},
    {"IDTCPSHalInit", IDTCPSHalInit},
    {"NullIDHalInit", NullIDHalInit},
    {"Vendor0001Dev0006HalInit", Vendor0001Dev0006HalInit},
    {"Vendor0001Dev0008HalInit", Vendor0001Dev0008HalInit},
    {"GenericEndpointHalInit", GenericEndpointHalInit},
    {"PMC6352HalInit", PMC6352HalInit},
    {"Vendor0030HalInit", Vendor0030HalInit},
    {"Tsi57xHalInit", Tsi57xHalInit},
    {"AMC460HalInit", AMC460HalInit},
    {"Tsi721HalInit", Tsi721HalInit},
};

// Registers every family in that order; the names of those that failed go to pfnFailed (may be null).
void RegisterDeviceFamilies(void (*pfnFailed)(const char* pszName, void* pUser), void* pUser);
