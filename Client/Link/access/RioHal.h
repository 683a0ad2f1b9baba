#pragma once

#include "ConnectionTransport.h"
#include "HalInterface.h"
#include "ProbeCommands.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class CConnectionList;
class CPEList;
class CPEPrimitive;
class CProbeConnection;
class CRouteFinder;
class CRoutingTable;
class CTsi721Api;
struct ServerInfoRecord;

// The one object through which every tool reaches the target: maintenance reads and writes, the other
// RapidIO transactions, probe memory and flash. Each access goes by the kind of the active connection:
// probe links through the command layer, the direct links through their access libraries, and the
// recording target only into the transaction log. Every call returns 0 or a negative status code.
// Used on the user-interface thread only.
class CRioHal
{
public:
    // Created on first use; nullptr only when memory runs out.
    static CRioHal* GetInstance();
    // Detaches the object from the framework; the object stays valid for those still holding it.
    static void ReleaseInstance();

    void SetConnection(CProbeConnection* connection);
    CProbeConnection* GetConnection() const { return m_connection; }
    // How long each read of a reply may wait (10 s unless changed).
    void SetReplyTimeoutMs(uint32_t ms) { m_commands.SetReplyTimeoutMs(ms); }
    uint32_t ReplyTimeoutMs() const { return m_commands.ReplyTimeoutMs(); }

    // Maintenance access. Reads return host-order words (halfwords, bytes); writes send the caller's
    // values without changing the buffer. stride is the offset step from one word to the next.
    int32_t MaintRead(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t offset, uint32_t* data,
                      uint32_t wordCount, uint32_t stride, uint32_t priority, bool timed = false,
                      uint32_t referenceTime = 0, uint32_t* timingA = nullptr, uint32_t* timingB = nullptr);
    int32_t MaintRead16(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t offset, uint16_t* data,
                        uint32_t wordCount, uint32_t stride, uint32_t priority, bool timed = false,
                        uint32_t referenceTime = 0, uint32_t* timingA = nullptr, uint32_t* timingB = nullptr);
    int32_t MaintRead8(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t offset, uint8_t* data,
                       uint32_t wordCount, uint32_t stride, uint32_t priority, bool timed = false,
                       uint32_t referenceTime = 0, uint32_t* timingA = nullptr, uint32_t* timingB = nullptr);
    int32_t MaintWrite(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t offset,
                       const uint32_t* data, uint32_t wordCount, uint32_t stride, uint32_t priority);
    int32_t MaintWrite16(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t offset,
                         const uint16_t* data, uint32_t wordCount, uint32_t stride, uint32_t priority);
    int32_t MaintWrite8(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t offset,
                        const uint8_t* data, uint32_t wordCount, uint32_t stride, uint32_t priority);

    // NREAD; DataWrite's transfer type is 0 SWRITE, 1 NWRITE, 2 NWRITE_R.
    int32_t DataRead(uint8_t localPort, uint32_t destId, uint32_t addressHigh, uint32_t addressLow,
                     uint32_t transferType, uint32_t priority, uint8_t* buffer, uint32_t byteCount);
    int32_t DataWrite(uint8_t localPort, uint32_t destId, uint32_t addressHigh, uint32_t addressLow,
                      uint32_t transferType, uint32_t priority, const uint8_t* data, uint32_t byteCount);
    // The same with a 66-bit address (extAddress holds bits 65..64), over a PCIe link only;
    // DataWrite66's transfer type is a RioWriteKind.
    int32_t DataRead66(uint32_t destId, uint32_t priority, uint32_t extAddress, uint32_t addressHigh,
                       uint32_t addressLow, uint8_t* buffer, uint32_t byteCount);
    int32_t DataWrite66(uint32_t transferType, uint32_t destId, uint32_t priority, uint32_t extAddress,
                        uint32_t addressHigh, uint32_t addressLow, const uint8_t* data, uint32_t byteCount);
    int32_t MessageSend(uint8_t localPort, uint32_t destId, uint32_t priority, bool multiPacket,
                        uint32_t mailbox, const uint8_t* data, uint32_t packetBytes, uint32_t totalBytes);
    // Mode 1 fetches the next message into buffer (refused with -21 when it does not fit), 2 flushes.
    int32_t MessageGet(uint32_t queue, uint32_t mode, MessageGetReply& info, uint8_t* buffer,
                       uint32_t bufferSize);
    int32_t DoorbellSend(uint8_t localPort, uint32_t destId, uint32_t priority, uint16_t info);
    int32_t DoorbellGet(uint32_t queue, uint32_t mode, DoorbellGetReply& info);
    // The server's RapidIO error list as one text (empty when there are none); the list's status.
    int32_t GetRioErrorText(std::string& text);
    // Probe memory: count elements of elementSize bytes, as they lie in memory (no byte-order change).
    int32_t MemoryRead(uint32_t addressHigh, uint32_t addressLow, uint32_t count, uint32_t elementSize,
                       uint8_t* buffer);
    int32_t MemoryWrite(uint32_t addressHigh, uint32_t addressLow, uint32_t count, uint32_t elementSize,
                        const uint8_t* data);
    int32_t FlashRead(uint32_t addressHigh, uint32_t addressLow, uint8_t* buffer, uint32_t byteCount);
    int32_t FlashWrite(uint32_t addressHigh, uint32_t addressLow, const uint8_t* data, uint32_t byteCount);
    // The probe's traffic generator: one exchange of a 212-byte request for a 228-byte reply, over a
    // probe link only.
    int32_t DataGeneration(std::span<const uint8_t> request, std::vector<uint8_t>& reply);
    // Who the server is and what it can do; the capability mask is decoded into CServerCaps.
    int32_t GetServerInfo(ServerInfoRecord& info, uint32_t& capabilityMask);

    // Whether a trained port drops in and out. No family can tell yet: always 0, not intermittent,
    // no text.
    int32_t CheckPortIntermittent(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                  uint8_t hopCount, uint32_t port, bool& intermittent, std::string& text);

    // Asked before every maintenance transaction (words are null for a read); an answer other than 0
    // ends the transaction unsent with that status. A long operation sets it to offer its Cancel
    // between transactions and to see what it wrote; an empty gate lets everything through.
    using MaintGate = std::function<int32_t(bool write, uint32_t destId, uint8_t hopCount, uint32_t offset,
                                            const uint8_t* words, uint32_t size, uint32_t wordCount)>;
    void SetMaintGate(MaintGate gate) { m_gate = std::move(gate); }

    // A maintenance transaction as the recording target (kind 8) sees it: data holds wordCount values of
    // size bytes in host order, to send (write) or to fill (read).
    struct RecordedMaint
    {
        bool write;
        uint32_t size;
        uint32_t destId;
        uint8_t hopCount;
        uint32_t offset;
        uint8_t* data;
        uint32_t wordCount;
        uint32_t stride;
    };
    // Answers every transaction while the recording target is active; without one, writes succeed
    // unseen and reads fail.
    using MaintRecorder = std::function<int32_t(const RecordedMaint&)>;
    void SetMaintRecorder(MaintRecorder recorder) { m_recorder = std::move(recorder); }

    // The framework's large destination-ID flag, as the platform callbacks set it.
    void SetUseLongDestIDs(bool use);
    bool GetUseLongDestIDs() const;
    // The Tsi721 driver binding the PCIe links go through, for the bridge tools' own driver calls.
    CTsi721Api& Tsi721() const;

    // Device operations of the fabric framework, each forwarded to its dispatcher; the address is local
    // port, destination ID, hop count. "Standard" ones always run the standard RapidIO behaviour; the
    // others take the device's vendor and device IDs to find its family. Results are application
    // statuses; a link failure on the way comes back as the link's own code.
    int32_t GetNumLocalPorts(uint32_t& count);
    int32_t GetFeatures(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t& features);
    int32_t GetSwitchPortInfo(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t& info);
    int32_t GetExtFeaturesPointer(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint16_t& pointer);
    int32_t GetDeviceID(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint16_t* destId8,
                        uint16_t* destId16);
    int32_t SetDeviceID(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                        uint8_t hopCount, const uint16_t* destId8, const uint16_t* destId16);
    int32_t SetResponseTimeout(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t& value);
    int32_t AcquireDeviceLock(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                              uint8_t hopCount, uint16_t hostId, uint16_t& holder, uint32_t retries,
                              bool breakLock);
    int32_t GetCurDeviceLock(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint16_t& holder);
    int32_t ReleaseDeviceLock(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                              uint8_t hopCount, uint16_t hostId, uint16_t& holder);
    int32_t GetComponentTag(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t& tag);
    int32_t SetComponentTag(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t tag);
    int32_t GetPortErrorStatus(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint16_t extFeatures,
                               uint8_t port, uint32_t& status);
    int32_t IsPortTrained(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                          uint8_t hopCount, uint8_t port, bool& trained);
    int32_t EnablePort(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                       uint8_t hopCount, uint8_t port, bool input, bool output);
    int32_t RouteAddEntry(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                          uint8_t hopCount, uint8_t table, uint16_t routedId, uint8_t port,
                          uint32_t routeType, uint32_t specialType);
    int32_t RouteGetEntry(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                          uint8_t hopCount, uint8_t table, uint16_t routedId, uint8_t& port,
                          uint32_t& routeType, uint32_t& specialType);
    int32_t GetDeviceAndVendor(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint16_t& deviceId,
                               uint16_t& vendorId);
    int32_t GetAssemblyIdentity(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint16_t& assemblyId,
                                uint16_t& assemblyVendorId);
    int32_t GetDefaultPort(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                           uint8_t hopCount, uint8_t& port);
    int32_t SetDefaultPort(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                           uint8_t hopCount, uint8_t port);
    // Reads a routing table into routingTable (emptied first): its port, multicast and special routes,
    // each marked modified.
    int32_t GetRoutingTable(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                            uint8_t hopCount, uint8_t table, CRoutingTable& routingTable);
    // Writes routingTable to the switch, or to its EEPROM when eeprom is set.
    int32_t PutRoutingTable(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                            uint8_t hopCount, uint8_t table, const CRoutingTable& routingTable, bool eeprom);
    // The family's answer as it is (not a status).
    int32_t IsEepromAccessSupported(uint16_t vendorId, uint16_t deviceId);
    int32_t EepromInit(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                       uint8_t hopCount);
    int32_t EepromWrite(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                        uint8_t hopCount, uint16_t byteCount, uint16_t address, const uint8_t* data);
    int32_t EepromRead(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                       uint8_t hopCount, uint16_t byteCount, uint16_t address, uint8_t* buffer);
    int32_t EepromSetDevice(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                            uint8_t hopCount, uint32_t addressSize, uint8_t i2cAddress);
    int32_t SetAcceptAll(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                         uint8_t hopCount, bool enable);
    int32_t GetPortWidth(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                         uint8_t hopCount, uint8_t port, uint8_t* currentWidth, uint8_t* currentLane,
                         uint8_t* initialWidth, uint8_t* overrideWidth, uint32_t* poweredDown,
                         uint32_t* portType);
    int32_t GetPortControl(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                           uint8_t hopCount, uint8_t port, uint32_t& fieldMask, RioPortControl& fields);
    int32_t GetPortSpeedMHz(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                            uint8_t hopCount, uint8_t port, uint32_t& mhz);
    int32_t SetPortSpeedMHz(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                            uint8_t hopCount, uint8_t port, uint32_t mhz);
    int32_t GetMulticastCaps(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                             uint8_t hopCount, uint32_t* supported, uint32_t* simpleAssoc,
                             uint32_t* blockAssoc, uint32_t* perPortAssoc, uint32_t* maxAssocPerMask,
                             uint32_t* maxMasks, uint32_t* needsRoutes);
    int32_t MulticastMaskOp(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                            uint8_t hopCount, uint32_t operation, uint16_t mask, uint8_t port,
                            uint32_t* present);
    int32_t MulticastAssocOp(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                             uint8_t hopCount, uint32_t operation, uint32_t large, uint16_t highDestId,
                             uint16_t routedId, uint16_t mask, uint8_t port, uint32_t* present);
    int32_t ClearPortErrors(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                            uint8_t hopCount, uint8_t port, uint32_t& remaining);
    int32_t SendLinkMaintRequest(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                 uint8_t hopCount, uint8_t port, uint32_t command, uint8_t* ackId,
                                 uint8_t* linkStatus);
    int32_t ResyncAckIDs(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                         uint8_t hopCount, uint8_t port);
    int32_t GetVDIDCaps(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                        uint8_t hopCount, uint16_t& caps, uint16_t& numSecondaryIds);
    int32_t SetSecondaryDestID(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                               uint8_t hopCount, uint32_t index, const uint16_t* destId8,
                               const uint16_t* destId16);
    // The family's answers as they are (not statuses).
    int32_t IsPerPortRouting(uint16_t vendorId, uint16_t deviceId);
    int32_t SwitchHasDestID(uint16_t vendorId, uint16_t deviceId);

    // Routes to a PE of the map (RioHalRoutes.cpp). How a packet for destId leaves host and whether it
    // passes target under the map's tables: 0 or TW_ERR_NO_ROUTE.
    enum RouteTables : int32_t
    {
        kAllTables = 1,       // the tables as the model holds them, edited or not
        kUnmodifiedTables = 2 // tables edited in the model count as missing
    };
    static int32_t FindRouteToPE(const CPEPrimitive& host, const CPEPrimitive& target, const CPEList& pes,
                                 const CConnectionList& conns, uint32_t& destId, uint32_t& hopCount,
                                 bool useEditedTables, CRouteFinder* route = nullptr);
    static int32_t CheckRouteByTables(const CPEList& pes, const CConnectionList& conns, int32_t hostPE,
                                      int32_t targetPE, uint16_t hostId, uint16_t destId, CRouteFinder* route,
                                      int32_t mode);
    // Programs the routed ID (FFh or FFFFh) toward target and the host's ID back, in every switch of
    // the shortest path; hopCount gets the number of switches passed. No path: TW_ERR_NO_ROUTE.
    int32_t ProgramRouteToPE(const CConnectionList& conns, int32_t hostNode, int32_t targetNode,
                             bool largeIds, uint32_t& hopCount);

    // Probe helpers (RioHalProbeHelpers.cpp).
    bool IsProbeHost(uint16_t* assemblyId = nullptr);
    static constexpr uint32_t kProbeSettingsSize = 0xD4;
    int32_t GetProbeSettings(uint8_t* buffer);
    int32_t SetProbeSettings(const uint8_t* buffer);
    // count: in, how many flags the caller has room for; out, the ports the device has.
    int32_t ArePortsTrained(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                            uint8_t hopCount, uint32_t& count, bool* trained);
    int32_t Tsi500WriteIndirect(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t block,
                                uint32_t reg, uint32_t value);
    int32_t Tsi500ReadIndirect(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t block,
                               uint32_t reg, uint32_t& value);

private:
    CRioHal();

    struct MaintCall
    {
        bool write;
        uint32_t size;
        uint8_t localPort;
        uint32_t destId;
        uint8_t hopCount;
        uint32_t offset;
        uint8_t* data; // wordCount x size bytes in host order (read) or to send (write)
        uint32_t wordCount;
        uint32_t stride;
        uint32_t priority;
        bool timed = false;
        uint32_t referenceTime = 0;
        uint32_t* timingA = nullptr;
        uint32_t* timingB = nullptr;
    };

    int32_t Maint(const MaintCall& call);
    int32_t MaintDispatch(const MaintCall& call);
    int32_t MaintOverProbe(const MaintCall& call);
    int32_t MaintOverDirectLink(const MaintCall& call, int32_t kind);
    int32_t DirectWord(const MaintCall& call, int32_t kind, uint32_t offset, uint32_t& word);
    int32_t PcieWord(const MaintCall& call, uint32_t offset, uint32_t& word);
    uint32_t PcieFlags(uint32_t priority, uint32_t extAddress) const;
    void HostIdsFromBridge(ServerInfoRecord& info);
    void LogMaintWords(const MaintCall& call);
    int32_t ConnectedKind() const;
    RioAddressing Addressing(uint8_t localPort, uint32_t destId) const;
    int32_t ServerInfoFromHost(ServerInfoRecord& info, uint32_t& capabilityMask, int32_t kind);
    int32_t ProgramHop(uint32_t destId, uint8_t hopCount, uint16_t routedId, uint16_t hostId,
                       uint8_t outPort);
    int32_t Tsi500Command(uint8_t localPort, uint32_t destId, uint8_t hopCount, uint32_t command,
                          uint32_t& state);
    int32_t ProbeSettingsAddress(uint32_t& high, uint32_t& low);

    // Registers the device families in their fixed order; a family that fails is reported and skipped.
    static void RegisterDeviceFamilies();

    CProbeConnection* m_connection = nullptr;
    CConnectionTransport m_transport;
    CProbeCommands m_commands;
    std::vector<uint8_t> m_wire; // maintenance data in wire order
    MaintGate m_gate;
    MaintRecorder m_recorder;
};
