#pragma once

#include "HostLinkSlot.h"
#include "MulticastInfo.h"
#include "NodeBitmap.h"
#include "PEPortStatus.h"
#include "PERegisterValueList.h"
#include "PortInfoArray.h"
#include "Primitive.h"
#include "RoutingTableSlots.h"
#include "ValidationRecord.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// A processing element of the map: its identity, destination IDs, ports, routing tables and what the tool
// remembers about it.
class CPEPrimitive : public CPrimitive
{
public:
    static constexpr int kMaxPorts = 256;
    static constexpr int kMaxVDIDs = 2;

    static constexpr uint32_t kBridge = 0x01;
    static constexpr uint32_t kSwitch = 0x02;
    static constexpr uint32_t kMemory = 0x04;
    static constexpr uint32_t kProcessor = 0x08;
    static constexpr uint32_t kUnknown = 0x10;
    static constexpr uint32_t kNull = 0x20;

    // Link kinds through which a probe host was reached.
    enum ConnectionKind : int32_t
    {
        kEthernetTCP = 1,
        kEthernetUDP,
        kInternetTCP,
        kInternetUDP,
        kRS232,
        kJTAG,
        kI2C7Bit,
        kI2C10Bit,
        kTsi721Driver
    };

    CPEPrimitive() : CPrimitive(kPE) {}

    uint16_t DeviceID = 0;
    uint16_t VendorID = 0;
    uint16_t ShortDestID = 0xFFFF;
    uint16_t LongDestID = 0xFFFF;
    uint16_t OrigShortDestID = 0xFFFF;
    uint16_t OrigLongDestID = 0xFFFF;
    std::array<uint32_t, 2> ShortMCastDestID{}; // bit 31 set = present, low 16 bits the ID
    std::array<uint32_t, 2> LongMCastDestID{};
    bool UseLongIDs = false;
    bool HasLongDestID = false;
    std::string Comment;
    std::string CommonName;
    uint32_t TypeFlags = kUnknown;
    std::string Symbol;
    int32_t NumLocalPorts = 0;
    uint32_t ServerAddress = 0;
    int32_t ConnectionType = 0;
    bool IsProbeHost = false;
    bool IsConnected = false;
    bool UsesDestID = false;
    bool HasPerPortRoutingTables = false;
    CPERegisterValueList RegisterValues;
    CPERegisterValueList RegisterValues2; // copied with the PE, not stored in the map file
    CMulticastInfo Multicast;
    std::string UniqueID;
    CPortInfoArray Ports;
    uint16_t VDID_Caps = 0;
    uint16_t VDID_NumSecondaryIDs = 0;
    uint16_t VDID_Impl = 0;
    uint16_t VDID_NumShortIDs = 0;
    uint16_t VDID_NumLongIDs = 0;
    std::array<uint16_t, kMaxVDIDs> VDID_ShortIDs{};
    std::array<uint16_t, kMaxVDIDs> VDID_LongIDs{};
    CHostLinkSlot HostLink; // run-time link objects of a probe host; never copied or stored
    ValidationRecord Validation;
    std::string UnselectedBitmapPath;
    std::string SelectedBitmapPath;

    // Routing tables: slot 0 is the switch-wide table; with per-port tables slot n is input port n's.
    CRoutingTable* GetRoutingTable(int slot) const;
    CRoutingTable* GetOrCreateRoutingTable(int slot);
    void RemoveRoutingTable(int slot);
    // f(slot, table) for every routing table, in slot order.
    template <typename F>
    void ForEachRoutingTable(F&& f) const
    {
        m_routingTables.ForEach(f);
    }
    // The table that routes packets entering on inPort.
    CRoutingTable* GetInputTable(int inPort) const;

    uint16_t GetDestID() const { return UseLongIDs ? LongDestID : ShortDestID; }
    int GetNumVDIDs() const { return UseLongIDs ? VDID_NumLongIDs : VDID_NumShortIDs; }
    bool GetFirstVDID(uint16_t& id, int& pos) const;
    bool GetNextVDID(uint16_t& id, int& pos) const;
    bool MatchesDestID(uint16_t destID, bool checkBase, bool checkVDIDs) const;

    void SetDefaultPort(uint8_t port);
    uint8_t GetDefaultPort() const { return m_defaultPort; }
    void ClearDefaultPort() { m_hasDefaultPort = false; }
    bool HasDefaultPort() const { return m_hasDefaultPort; }

    PEPortStatus* GetPortStatus(int n);
    const ValidationRecord& GetValidationRecord() const { return Validation; }
    std::string GetStatusText() const { return Validation.GetStatusText(); }
    std::string GetTypeText() const;
    std::string GetInterfaceText() const;
    const std::string& GetBitmapFile() const { return UnselectedBitmapPath; }
    // The bitmaps as the caller's own copies (zero size when the file cannot be read).
    CNodeBitmap CreateUnselectedBitmap() const { return CNodeBitmap::Load(UnselectedBitmapPath); }
    CNodeBitmap CreateSelectedBitmap() const { return CNodeBitmap::Load(SelectedBitmapPath); }
    bool IsSwitch() const { return (TypeFlags & kSwitch) != 0; }
    bool IsNull() const { return (TypeFlags & kNull) != 0; }

    // Type flags, name, symbol and bitmap paths of a device, from the register library when it knows
    // the device and from its capabilities otherwise.
    void SetDeviceType(uint16_t vendorID, uint16_t deviceID, bool isSwitch, bool isProcessor, bool isMemory,
                       bool isBridge);
    // Rebuilds the bitmap paths from Symbol (suffix "-kwn" or "-unkwn").
    void SetBitmapPaths(const std::string& folder, bool known);

private:
    // Validation status of the ports, made when first asked for: most PEs of a map are never validated.
    std::vector<PEPortStatus> m_portStatus;
    bool m_hasDefaultPort = false;
    uint8_t m_defaultPort = 0;
    CRoutingTableSlots m_routingTables;
};
