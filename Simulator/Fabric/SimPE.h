#pragma once

#include "RioRegisters.h"
#include "SimFamily.h"
#include "SimPortTraffic.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// What a fabric description says about one PE.
struct SimPEConfig
{
    std::string name;
    uint16_t wDeviceID = 0;
    uint16_t wVendorID = 0;
    uint16_t wAssemblyID = 0;
    uint16_t wAssemblyVendorID = 0;
    uint32_t ulNumPorts = 1;
    bool bSwitch = false;
    bool bHost = false;
    bool bLargeTransport = false;
    bool bHasFeatures = false; // ulFeatures given explicitly
    uint32_t ulFeatures = 0;
    uint32_t ulRouteLimit = 0xFF;         // highest ID of the switch's route table
    std::map<uint32_t, uint32_t> presets; // register offset -> value at reset
    bool bSilent = false;                 // answers no maintenance request
    uint16_t wLockHolder = 0xFFFF;        // host base device ID lock at reset
    bool bLockStuck = false;              // the lock cannot be freed, not even by its holder's ID
};

// State of one port of a simulated PE.
struct SimPortState
{
    bool bTrained = false;
    uint32_t ulSpeedMHz = 0;
    uint32_t ulLatchedErrors = 0;    // error bits reported in the Error and Status CSR
    uint32_t ulStuckErrors = 0;      // error bits a write of 1 cannot clear
    uint32_t ulAckIDStatus = 0;      // Local ackID Status CSR
    uint32_t ulLinkResponse = 0;     // Link Maintenance Response CSR
    uint32_t ulControl = 0x00600001; // Port n Control CSR: input and output enabled, serial
    SimPortTraffic traffic;          // what the fabric's traffic flows passed through the port
};

// One simulated processing element: the standard CARs and CSRs, the LP-Serial extended-features block
// at 100h and, for switches, one shared routing table, the default port and multicast state. Offsets
// outside the standard map are plain storage, preset from the description.
class CSimPE
{
public:
    explicit CSimPE(const SimPEConfig& config);

    const SimPEConfig& Config() const { return m_config; }
    bool IsSwitch() const { return m_config.bSwitch; }
    uint32_t NumPorts() const { return m_config.ulNumPorts; }
    SimPortState& Port(uint32_t ulPort) { return m_ports.at(ulPort); }

    // The error-management block's Port n Error Detect CSR (1040h + 40h per port) and its bit for a
    // packet received with a CRC error; other offsets of the block are plain storage.
    static constexpr uint32_t kErrorDetectBase = 0x1040;
    static constexpr uint32_t kErrorDetectStride = 0x40;
    static constexpr uint32_t kErrorDetectPacketCrc = 0x00040000;
    void LatchErrorDetect(uint32_t ulPort, uint32_t ulBits)
    {
        m_registers[kErrorDetectBase + kErrorDetectStride * ulPort] |= ulBits;
    }

    // Register access by a request that entered through the given port. A write narrower than the
    // register carries the register's other bytes as read; ulLanes names the bits it really wrote, so
    // that a write-1-to-clear bit outside them stays set.
    uint32_t Read(uint32_t ulOffset, uint32_t ulIngressPort);
    void Write(uint32_t ulOffset, uint32_t ulValue, uint32_t ulIngressPort, uint32_t ulLanes = 0xFFFFFFFF);

    // Whether a request to this destination ID is for this endpoint.
    bool AcceptsDestID(uint32_t ulDestID, bool bLargeIDs) const;
    // Current 8-bit or 16-bit base ID.
    uint32_t BaseID(bool bLargeIDs) const;
    // Output port for a destination ID that entered at the ingress port; -1 when it is discarded.
    int32_t RoutePort(uint32_t ulDestID, bool bLargeIDs = false, uint32_t ulIngressPort = 0) const;
    // The device family's model, null for standard registers only.
    CSimFamily* Family() const { return m_family.get(); }
    // The lane speed of a port: what the family's registers select, else what the link runs at.
    uint32_t PortSpeedMHz(uint32_t ulPort) const;
    // Whether the PE's registers can run a port at the lane speed.
    bool RunsAtMHz(uint32_t ulMHz) const { return !m_family || m_family->RunsAtMHz(ulMHz); }

    void SetAcceptAll(bool bOn) { m_bAcceptAll = bOn; }
    void SetSilent(bool bSilent) { m_bSilent = bSilent; }
    bool IsSilent() const { return m_bSilent; }
    uint16_t LockHolder() const { return m_wLock; }
    void SetLockHolder(uint16_t wHolder) { m_wLock = wHolder; }
    void SetRoute(uint32_t ulDestID, uint8_t ucPort);
    // The Standard Route Default Port CSR (78h).
    uint32_t DefaultPort() const { return Stored(RioReg::RouteDefaultPort) & 0xFF; }
    // Multicast state: a port of a mask, and a destination ID (the select word) associated with a mask
    // for packets entering on a port.
    bool HasMaskPort(uint32_t ulMask, uint32_t ulPort) const
    {
        return m_maskPorts.count({ulMask, ulPort}) != 0;
    }
    bool HasAssociation(uint32_t ulSelect, uint32_t ulMask, uint32_t ulPort) const
    {
        return m_associations.count({ulSelect, ulMask, ulPort}) != 0;
    }
    // The ports of every mask associated with the destination ID for packets entering on the port.
    std::set<uint32_t> MulticastPorts(uint32_t ulDestID, uint32_t ulIngressPort) const;

private:
    bool ReadPortRegister(uint32_t ulOffset, uint32_t* pulValue);
    bool WritePortRegister(uint32_t ulOffset, uint32_t ulValue, uint32_t ulLanes);
    uint32_t ReadRouteSelect() const;
    void WriteRoutePorts(uint32_t ulValue);
    void MulticastMaskCommand(uint32_t ulValue);
    void MulticastAssocCommand(uint32_t ulValue);
    uint32_t Stored(uint32_t ulOffset) const;

    SimPEConfig m_config;
    std::vector<SimPortState> m_ports;
    std::map<uint32_t, uint32_t> m_registers;
    std::vector<uint8_t> m_routes;
    uint32_t m_ulBaseID = RioReg::BaseDeviceIDReset;
    uint16_t m_wLock = RioReg::LockFree;
    uint32_t m_ulRouteSelect = 0;
    uint32_t m_ulMaskPort = 0;
    uint32_t m_ulAssocSelect = 0;
    uint32_t m_ulAssocOps = 0;
    std::set<std::pair<uint32_t, uint32_t>> m_maskPorts;               // (mask, port)
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> m_associations; // (dest ID, mask, port)
    bool m_bAcceptAll = false;
    bool m_bSilent = false;
    std::unique_ptr<CSimFamily> m_family;
};
