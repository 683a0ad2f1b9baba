#pragma once

#include <cstdint>

// Registers of the Tsi57x switches (Tsi564, Tsi568, Tsi574-Tsi578) and the parallel Tsi500, shared by
// their HAL records and by the simulated switches.
namespace Tsi57xReg
{
constexpr uint16_t Vendor = 0x000D;
constexpr uint16_t DevTsi500 = 0x0500;
constexpr uint16_t DevTsi564 = 0x0564;
constexpr uint16_t DevTsi568 = 0x0568;
constexpr uint16_t DevTsi574 = 0x0574;
constexpr uint16_t DevTsi577 = 0x0577;
constexpr uint16_t DevTsi578 = 0x0578;

// Per-port route tables; table FFh goes through the standard 70h/74h, which reach every port's table.
// With bit 31 of the select written, each access of the port register moves on to the next ID.
constexpr uint32_t RouteSelectBase = 0x11070;
constexpr uint32_t RoutePortBase = 0x11074;
constexpr uint32_t RouteStride = 0x100;
constexpr uint32_t RouteAutoIncrement = 0x80000000;
constexpr uint32_t MaxRoutedID = 0x1FF;
constexpr uint32_t TableEntries = 0x200;
constexpr uint32_t TableBlockWords = 128;
constexpr uint8_t PortUnrouted = 0xFF;
constexpr uint32_t RouteSelect(uint32_t port)
{
    return RouteSelectBase + RouteStride * port;
}
constexpr uint32_t RoutePort(uint32_t port)
{
    return RoutePortBase + RouteStride * port;
}

// Default output port (Tsi564, Tsi568), values 0 to 10h.
constexpr uint32_t DefaultPort = 0x7C;

// Lane speed of a port pair (ports 2k and 2k+1): bits 1:0 0 1250, 1 2500, 2 3125, 3 unknown.
constexpr uint32_t MacSpeed564Base = 0x130C4;
constexpr uint32_t MacSpeed574Base = 0x130C8;
constexpr uint32_t MacStride = 0x100;
constexpr uint32_t MacSpeedMask = 0x03;
constexpr uint32_t MacSpeedPrepareEven = 0x0C;
constexpr uint32_t MacSpeedPrepareOdd = 0x08;

// ackID re-synchronisation.
constexpr uint32_t CtlPortLockout = 0x00000002; // Port n Control bit 1
constexpr uint32_t AckIDResetBase = 0x13014;    // + 100h per port
constexpr uint32_t AckIDResetValue = 0x40FC8000;

// The I2C master of the Tsi574 family (EEPROM access).
constexpr uint32_t I2cBase = 0x1D108;

// Tsi500: port state and nibble route tables, one table per port 20000h apart.
constexpr uint32_t Tsi500PortStateBase = 0x10068;
constexpr uint32_t Tsi500PortStride = 0x20000;
constexpr uint32_t Tsi500TrainedMask = 0xFF800800;
constexpr uint32_t Tsi500RouteBase = 0x10A00;
constexpr uint32_t Tsi500TableEntries = 256;
constexpr uint32_t Tsi500EntriesPerWord = 8; // entry k of a word in bits 4k+3:4k
constexpr uint32_t Tsi500Discard = 0x8;
constexpr uint32_t Tsi500AllDiscard = 0x88888888;
constexpr uint32_t Tsi500RouteWord(uint32_t table, uint32_t id)
{
    return Tsi500RouteBase + Tsi500PortStride * table + 4 * (id / Tsi500EntriesPerWord);
}
} // namespace Tsi57xReg
