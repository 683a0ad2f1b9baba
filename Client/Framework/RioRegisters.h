#pragma once

#include <cstdint>

// The standard RapidIO capability and command/status registers, as maintenance byte offsets and bit
// masks. The framework's default device operations and the simulated fabric both read this one table,
// so a correction here moves both sides together.
namespace RioReg
{
// Capability registers (CARs).
constexpr uint32_t DeviceIdentity = 0x00;      // device ID 31:16, vendor ID 15:0
constexpr uint32_t DeviceInformation = 0x04;   // revision
constexpr uint32_t AssemblyIdentity = 0x08;    // assembly ID 31:16, assembly vendor ID 15:0
constexpr uint32_t AssemblyInformation = 0x0C; // extended-features pointer 15:0
constexpr uint32_t PEFeatures = 0x10;
constexpr uint32_t SwitchPortInformation = 0x14; // port count 15:8, port of this request 7:0
constexpr uint32_t SourceOperations = 0x18;
constexpr uint32_t DestinationOperations = 0x1C;
constexpr uint32_t SwitchMulticastSupport = 0x30;      // bit 31 simple association
constexpr uint32_t SwitchRouteTableDestIDLimit = 0x34; // highest routable ID 15:0
constexpr uint32_t SwitchMulticastInformation = 0x38;

// Command and status registers (CSRs).
constexpr uint32_t PELogicalLayerControl = 0x4C; // extended addressing 2:0
constexpr uint32_t BaseDeviceID = 0x60;          // 8-bit ID 23:16, 16-bit ID 15:0
constexpr uint32_t HostBaseDeviceIDLock = 0x68;  // holder 15:0, FFFFh when free
constexpr uint32_t ComponentTag = 0x6C;
constexpr uint32_t RouteConfigDestIDSelect = 0x70;
constexpr uint32_t RouteConfigPortSelect = 0x74;
constexpr uint32_t RouteDefaultPort = 0x78;
constexpr uint32_t MulticastMaskPort = 0x80;
constexpr uint32_t MulticastAssociateSelect = 0x84;
constexpr uint32_t MulticastAssociateOperations = 0x88;

// The LP-Serial extended-features block. The port time-outs sit at fixed offsets; the per-port
// registers are relative to the extended-features pointer.
constexpr uint32_t DefaultExtFeaturesPointer = 0x100;
constexpr uint32_t PortLinkTimeout = 0x120;
constexpr uint32_t PortResponseTimeout = 0x124;
constexpr uint32_t EfPortGeneralControl = 0x3C;
constexpr uint32_t EfPortLinkMaintRequest = 0x40;
constexpr uint32_t EfPortLinkMaintResponse = 0x44;
constexpr uint32_t EfPortLocalAckIDStatus = 0x48;
constexpr uint32_t EfPortErrorStatus = 0x58;
constexpr uint32_t EfPortControl = 0x5C;
constexpr uint32_t EfPortStride = 0x20;

constexpr uint32_t EfPortRegister(uint32_t ef, uint32_t reg, uint32_t port)
{
    return ef + reg + EfPortStride * port;
}

// PE Features CAR bits.
constexpr uint32_t FeatBridge = 0x80000000;
constexpr uint32_t FeatMemory = 0x40000000;
constexpr uint32_t FeatProcessor = 0x20000000;
constexpr uint32_t FeatSwitch = 0x10000000;
constexpr uint32_t FeatMulticast = 0x00000400;
constexpr uint32_t FeatExtendedRouteConfig = 0x00000200;
constexpr uint32_t FeatStandardRouteConfig = 0x00000100;
constexpr uint32_t FeatLargeTransport = 0x00000010;
constexpr uint32_t FeatExtendedFeatures = 0x00000008;

// Values and fields.
constexpr uint32_t LockFree = 0xFFFF;

// Base Device ID CSR: the 8-bit ID in 23:16, the 16-bit ID in 15:0; both all ones after reset.
constexpr uint32_t BaseDeviceIDSmallShift = 16;
constexpr uint32_t BaseDeviceIDSmallMask = 0xFF;
constexpr uint32_t BaseDeviceIDLargeMask = 0xFFFF;
constexpr uint32_t BaseDeviceIDFields = 0x00FFFFFF;
constexpr uint32_t BaseDeviceIDReset = 0x00FFFFFF;

constexpr uint32_t RouteConfigExtended = 0x80000000; // 70h: four IDs per access
constexpr uint8_t RoutePortUnrouted = 0xFF;

// Multicast Mask Port CSR (80h) and Multicast Associate Operations CSR (88h): mask number 31:16, port
// 15:8, command, and the port-present answer of a write-to-verify in bit 0.
constexpr uint32_t McastMaskShift = 16;
constexpr uint32_t McastPortShift = 8;
constexpr uint32_t McastPortMask = 0xFF;
constexpr uint32_t MulticastPresent = 0x00000001;
constexpr uint32_t McastMaskCmdField = 0x70;
constexpr uint32_t McastMaskCmdVerify = 0x00;
constexpr uint32_t McastMaskCmdAddPort = 0x10;
constexpr uint32_t McastMaskCmdDeletePort = 0x20;
constexpr uint32_t McastMaskCmdDeleteAll = 0x40;
constexpr uint32_t McastMaskCmdAddAll = 0x50;
constexpr uint32_t AssocLargeTransport = 0x80;
constexpr uint32_t AssocCmdField = 0x60;
constexpr uint32_t AssocCmdDelete = 0x40;
constexpr uint32_t AssocCmdAdd = 0x60;
constexpr uint32_t McastInfoBlockAssoc = 0x80000000;
constexpr uint32_t McastInfoPerPortAssoc = 0x40000000;
constexpr uint32_t McastSupportSimpleAssoc = 0x80000000;
constexpr uint32_t PortGenDiscovered = 0x20000000;

// Port n Error and Status CSR.
constexpr uint32_t ErrStsPortUninitialised = 0x00000001;
constexpr uint32_t ErrStsPortOK = 0x00000002;
constexpr uint32_t ErrStsErrorBits = 0x071F071D;    // every error and error-state bit
constexpr uint32_t ErrStsOtherBits = 0xF8E0F8E2;    // the rest: status and control
constexpr uint32_t ErrStsWriteToClear = 0x07120214; // error bits a write of 1 clears

// Link maintenance.
constexpr uint32_t LinkReqReset = 3;
constexpr uint32_t LinkReqInputStatus = 4;
constexpr uint32_t LinkRespValid = 0x80000000;
constexpr uint32_t LinkRespAckIDShift = 5;
constexpr uint32_t LinkRespAckIDMask = 0x1F;
constexpr uint32_t LinkRespStatusMask = 0x1F;
constexpr uint32_t LinkStatusOK = 0x10;

// Port n Local ackID Status CSR: inbound 28:24, outstanding 12:8, outbound 4:0.
constexpr uint32_t AckIDClearOutstanding = 0x80000000;
constexpr uint32_t AckIDFieldMask = 0x1F;
constexpr uint32_t AckIDInboundShift = 24;
constexpr uint32_t AckIDOutstandingShift = 8;
constexpr uint32_t AckIDOutboundShift = 0;
} // namespace RioReg
