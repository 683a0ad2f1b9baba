#pragma once

#include <cstdint>

// The I2C master through which the Tsi721 (at 49108h) and the Tsi574 family (at 1D108h) reach their
// EEPROM; offsets are relative to the block's base. Shared by the HALs and the simulated devices.
namespace I2cReg
{
constexpr uint32_t Device = 0x00;    // bits 6:0 EEPROM I2C address, bits 17:16 address size
constexpr uint32_t Command = 0x04;   // bit 31 busy; a write starts a transfer of up to 4 bytes
constexpr uint32_t ReadData = 0x08;  // bytes from bits 31:24 down
constexpr uint32_t WriteData = 0x0C; // bytes from bits 31:24 down
constexpr uint32_t Status = 0x14;    // bit 0 transfer done

constexpr uint32_t DeviceAddressMask = 0x7F;
constexpr uint32_t DeviceSizeShift = 16;
constexpr uint32_t DeviceSizeMask = 0x3;
constexpr uint32_t CmdBusy = 0x80000000;
constexpr uint32_t CmdWrite = 0xC0000000; // + (byte count << 24) + EEPROM address
constexpr uint32_t CmdRead = 0x80000000;  // + (byte count << 24) + EEPROM address
constexpr uint32_t CmdCountShift = 24;
constexpr uint32_t CmdCountMask = 0x7;
constexpr uint32_t CmdWriteBit = 0x40000000;
constexpr uint32_t CmdAddressMask = 0xFFFF;
constexpr uint32_t StatusDone = 0x00000001;
constexpr uint32_t StatusClear = 0x03030F9F;
constexpr uint32_t MaxBytes = 4;
} // namespace I2cReg

// The register list an EEPROM holds for the device to load at reset: word 0 the entry count in bits
// 31:16, then (register address, value) word pairs. An empty list is 0000FFFFh, FFFFFFFFh.
namespace EepromList
{
constexpr uint32_t EmptyHeader = 0x0000FFFF;
constexpr uint32_t EmptySecond = 0xFFFFFFFF;
} // namespace EepromList
