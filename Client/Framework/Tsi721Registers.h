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

// RapidIO interface enable (bit 2), asked about when the bridge is the local device.
constexpr uint32_t SrioEnable = 0x48004;
constexpr uint32_t SrioEnableBit = 0x4;

// The I2C master (EEPROM access), laid out as I2cMasterRegisters.h.
constexpr uint32_t I2cBase = 0x49108;
} // namespace Tsi721Reg
