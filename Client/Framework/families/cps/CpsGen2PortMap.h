#pragma once

#include <cstdint>

// Where each port of an IDT CPS Gen2 switch sits for a quad configuration (F20200h): its quad, its PLL
// and its lanes. The HAL's speed control, the simulated switch and the lane tools read the same map.
constexpr uint32_t kCpsGen2MaxPorts = 20;
constexpr uint32_t kCpsGen2NumQuads = 4;

struct CpsGen2Port
{
    bool bPresent; // false when the configuration gives the port no lanes
    uint8_t ucQuad;
    uint8_t ucPll;
    uint8_t ucFirstLane;
    uint8_t ucLastLane;
};

struct CpsGen2PortMap
{
    CpsGen2Port aPorts[kCpsGen2MaxPorts];
};

// True for the device IDs that have a map: 0374h, 0375h and 0377h (1848 family), 0378h and 0379h (1616).
bool CpsGen2HasPortMap(uint16_t wDeviceID);
bool CpsGen2Is1616(uint16_t wDeviceID);
// The configuration value of one quad in the quad configuration register.
uint32_t CpsGen2QuadValue(uint16_t wDeviceID, uint32_t ulQuadConfig, uint32_t ulQuad);
// Builds the map; false for a device without one.
bool BuildCpsGen2PortMap(uint16_t wDeviceID, uint32_t ulQuadConfig, CpsGen2PortMap* pMap);
