#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CNetworkModel;
class CPEPrimitive;
class CRioHal;

// The PE a bridge tool window serves and how it reaches its registers: maintenance accesses of 32-bit
// words at stride 4, priority 2, each after the route set-up. The PE is kept by its unique ID and found
// in the map at each access, so a map opened again never leaves the window holding a PE that is gone.
class CBridgeTarget
{
public:
    using Flag = std::function<bool()>;

    // connected and useRoutingTables are the frame's state and preference, asked at each access.
    CBridgeTarget(CRioHal& hal, const CNetworkModel& model, Flag connected, Flag useRoutingTables);

    void SetTarget(const CPEPrimitive* pe);
    CPEPrimitive* Target() const;
    // The node number shown to the user (ID + 1).
    int32_t Node() const { return m_node + 1; }

    // Route set-up; false (with the set-up's own message) when the PE cannot be reached.
    bool Address();
    // After Address: whether the PE is the bridge the tool is connected through.
    bool IsLocal() const;
    // Whether the tool reaches this PE as its own bridge over a PCIe link, where the driver's
    // operations apply; sets up the route.
    bool IsLocalPcie();
    // Why a window that drives the bridge's driver (transfers, messages) cannot open for this PE, or
    // empty: it needs a PCIe link, and the PE must be that link's own bridge.
    std::string DriverWindowRefusal();
    bool Read(uint32_t offset, uint32_t* words, uint32_t count);
    bool Write(uint32_t offset, const uint32_t* words, uint32_t count);
    bool Read(uint32_t offset, uint32_t& word) { return Read(offset, &word, 1); }
    bool Write(uint32_t offset, uint32_t word) { return Write(offset, &word, 1); }

    CRioHal& Hal() const { return m_hal; }
    // The route Address set up.
    uint32_t DestId() const { return m_destId; }
    uint8_t HopCount() const { return m_hopCount; }
    bool LargeIds() const;

private:
    CRioHal& m_hal;
    const CNetworkModel& m_model;
    Flag m_connected;
    Flag m_useRoutingTables;
    std::string m_targetId;
    int32_t m_node = -1;
    uint32_t m_destId = 0;
    uint8_t m_hopCount = 0;
};
