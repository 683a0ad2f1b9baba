#pragma once

#include <cstdint>

// Registers of the Tsi721 PCIe-to-RapidIO bridge that its HAL record uses, shared with the simulated bridge.
namespace Tsi721Reg
{
constexpr uint16_t Vendor = 0x0038;
constexpr uint16_t Device = 0x80AB;

// Port 0 Control 2 CSR: the selected baud rate, and one enable bit per lane speed.
constexpr uint32_t PortControl2 = 0x154;
constexpr uint32_t BaudShift = 28; // 1..4 = 1250, 2500, 3125, 5000 MHz
constexpr uint32_t Enable1250 = 1u << 24;
constexpr uint32_t Enable2500 = 1u << 22;
constexpr uint32_t Enable3125 = 1u << 20;
constexpr uint32_t Enable5000 = 1u << 18;
constexpr uint32_t Enable6250 = 1u << 16;
constexpr uint32_t EnableKeep = 0xFEAAFFFF; // every bit but the enables

} // namespace Tsi721Reg

// One lane speed of the Tsi721: its baud-rate code (bits 31:28 of Port 0 Control 2) and enable bit.
struct Tsi721Speed
{
    uint32_t ulMHz;
    uint32_t ulBaud;
    uint32_t ulEnable;
};

namespace Tsi721Reg
{
// The speeds the bridge reports and selects, fastest first: with no baud rate selected the fastest
// enabled one runs. The 6250 MHz enable has no baud-rate code, so it is not one of them.
inline constexpr Tsi721Speed kSpeeds[] = {
    {5000, 4, Enable5000},
    {3125, 3, Enable3125},
    {2500, 2, Enable2500},
    {1250, 1, Enable1250},
};

// RapidIO interface enable (bit 2), asked about when the bridge is the local device.
constexpr uint32_t SrioEnable = 0x48004;
constexpr uint32_t SrioEnableBit = 0x4;

// The I2C master (EEPROM access), laid out as I2cMasterRegisters.h.
constexpr uint32_t I2cBase = 0x49108;
} // namespace Tsi721Reg
