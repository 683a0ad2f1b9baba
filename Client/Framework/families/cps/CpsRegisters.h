#pragma once

#include <cstdint>

// Registers of the IDT CPS switches (Gen1 035Ah-035Fh, Gen2 0374h-0379h) and the 70K2000 PPS, shared by
// their HAL records and by the simulated switches, so a correction here moves both sides together.
namespace CpsReg
{
constexpr uint16_t Vendor = 0x0038;

// Device IDs: Gen1 035Ah to 035Fh; Gen2 CPS1848, CPS1432, 0377h, SPS1616, CPS1616; the 70K2000 PPS.
constexpr uint16_t DevGen1First = 0x035A;
constexpr uint16_t DevGen1Last = 0x035F;
constexpr uint16_t DevCps1848 = 0x0374;
constexpr uint16_t DevCps1432 = 0x0375;
constexpr uint16_t Dev0377 = 0x0377;
constexpr uint16_t DevSps1616 = 0x0378;
constexpr uint16_t DevCps1616 = 0x0379;
constexpr uint16_t Dev70K2000 = 0x0310;
constexpr bool IsGen1(uint16_t wDeviceID)
{
    return wDeviceID >= DevGen1First && wDeviceID <= DevGen1Last;
}
constexpr bool Is1616(uint16_t wDeviceID)
{
    return wDeviceID == DevSps1616 || wDeviceID == DevCps1616;
}

// Route access: select the table, then the destination ID through the standard 70h, then the entry at 74h.
constexpr uint32_t RouteTableSelect = 0x10070; // 0 = every port (table FFh), else input port + 1
constexpr uint32_t RouteDestID = 0x70;
constexpr uint32_t RouteEntry = 0x74;

// Whole tables: 512 entry words, moved in four blocks of 128 words that lie 200h apart.
constexpr uint32_t SharedTable = 0xE00000; // a write here reaches every port's table
constexpr uint32_t PortTableBase = 0xE10000;
constexpr uint32_t PortTableStride = 0x1000;
constexpr uint32_t TableEntries = 512;
constexpr uint32_t TableBlockWords = 128;
constexpr uint32_t TableBlockStride = 0x200;
constexpr uint32_t PortTable(uint32_t port)
{
    return PortTableBase + PortTableStride * port;
}

// Entry values.
constexpr uint32_t EntryMaxPort = 0x11;
constexpr uint32_t EntryMcastFirst = 0x40;
constexpr uint32_t EntryMcastLast = 0x67;
constexpr uint32_t EntryMcastMask = 0x3F;
constexpr uint32_t EntryNextLevel = 0xDD; // Gen2: look up the next level of the table
constexpr uint32_t EntryDefault = 0xDE;   // use the default port (78h)
constexpr uint32_t EntryDiscard = 0xDF;   // unrouted
constexpr uint32_t EntryGen1PortBits = 0x3F;
constexpr uint32_t EntryGen1ClassShift = 6; // bits 7:6: 0 port, 1 multicast, 2/3 special

// Written with 0 before a walk: routing by the full destination ID, not by domain.
constexpr uint32_t RouteDomain = 0xF20020;

// Gen1 lane speed: ten quad registers; a quad with FourPorts set serves four consecutive ports.
constexpr uint32_t Gen1QuadBase = 0xFF0000;
constexpr uint32_t Gen1QuadStride = 0x1000;
constexpr uint32_t Gen1NumQuads = 10;
constexpr uint32_t Gen1MaxPorts = 22;
constexpr uint32_t Gen1QuadFourPorts = 0x20;
constexpr uint32_t Gen1QuadSpeedMask = 0x03;  // 0 1250, 1 2500, 2 3125 MHz
constexpr uint32_t Gen1QuadSpeedClear = 0x43; // bits 6, 1 and 0 are cleared before the code is set

// Gen2 lane speed.
constexpr uint32_t Gen2QuadConfig = 0xF20200;
constexpr uint32_t Gen2DeviceReset = 0xF20300;
constexpr uint32_t Gen2ResetGo = 0x80000000;
constexpr uint32_t Gen2ResetPllShift = 18; // bit 18 + PLL resets that PLL; bit p resets port p
constexpr uint32_t Gen2PllBase = 0xFF0000;
constexpr uint32_t Gen2PllStride = 0x10;
constexpr uint32_t Gen2PllSelect = 0x01; // 1 for 3125 and 6250 MHz
constexpr uint32_t Gen2LaneBase = 0xFF8000;
constexpr uint32_t Gen2LaneStride = 0x100;
constexpr uint32_t Gen2LaneRateShift = 1; // lane rate field, bits 4:1
constexpr uint32_t Gen2LaneRateMask = 0x1E;
constexpr uint32_t Gen2Pll(uint32_t pll)
{
    return Gen2PllBase + Gen2PllStride * pll;
}
constexpr uint32_t Gen2Lane(uint32_t lane)
{
    return Gen2LaneBase + Gen2LaneStride * lane;
}

// Port n Control CSR (15Ch + 20h n) fields the family decodes.
constexpr uint32_t CtlPortWidthShift = 30; // 31:30
constexpr uint32_t CtlInitWidthShift = 27; // 29:27
constexpr uint32_t CtlOverrideShift = 24;  // 26:24
constexpr uint32_t CtlPortDisable = 1u << 23;
constexpr uint32_t CtlOutputEnable = 1u << 22;
constexpr uint32_t CtlInputEnable = 1u << 21;
} // namespace CpsReg

// One speed of a Gen2 lane: the PLL rate class and the lane rate field (bits 4:1 of the lane control
// register). The field holds 0, 5 or 10; written into the register that is 0, 0Ah or 14h, which is how
// some texts give the same codes (0, 10, 20). This table decides for every user of the lane register.
struct CpsGen2LaneSpeed
{
    uint32_t ulMHz;
    uint32_t ulPllSelect;
    uint32_t ulLaneRate;
};

inline constexpr CpsGen2LaneSpeed kCpsGen2LaneSpeeds[] = {
    {1250, 0, 0}, {2500, 0, 5}, {3125, 1, 5}, {5000, 0, 10}, {6250, 1, 10},
};

// Gen2 route type of a port entry read for a 16-bit ID's upper-level lookup (IDs above FFh).
constexpr uint32_t kCpsRouteTypeUpperPort = 6;

// The table word of a destination ID: 8-bit IDs index words 0-FFh; a 16-bit ID above FFh uses the
// domain word 100h + (ID >> 8), where the entry DDh sends the lookup on to word (ID AND FFh).
constexpr uint32_t CpsTableIndex(uint32_t ulDestID)
{
    return ulDestID <= 0xFF ? ulDestID : 0x100 + ((ulDestID >> 8) & 0xFF);
}
