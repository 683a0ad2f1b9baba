#pragma once

#include "ConnectionTransport.h"
#include "ProbeCommands.h"

#include <cstdint>
#include <string>
#include <vector>

class CProbeConnection;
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
    // The same with a 66-bit address (extAddress holds bits 65..64), over a PCIe link only.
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
    // Who the server is and what it can do; the capability mask is decoded into CServerCaps.
    int32_t GetServerInfo(ServerInfoRecord& info, uint32_t& capabilityMask);

    // Whether a trained port drops in and out. No family can tell yet: always 0, not intermittent,
    // no text.
    int32_t CheckPortIntermittent(uint16_t vendorId, uint16_t deviceId, uint8_t localPort, uint32_t destId,
                                  uint8_t hopCount, uint32_t port, bool& intermittent, std::string& text);

    // The framework's large destination-ID flag, as the platform callbacks set it.
    void SetUseLongDestIDs(bool use) { m_useLongDestIds = use; }
    bool GetUseLongDestIDs() const { return m_useLongDestIds; }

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
    void LogMaintWords(const MaintCall& call);
    int32_t ConnectedKind() const;
    RioAddressing Addressing(uint8_t localPort, uint32_t destId) const;
    int32_t ServerInfoFromHost(ServerInfoRecord& info, uint32_t& capabilityMask, int32_t kind);

    CProbeConnection* m_connection = nullptr;
    bool m_useLongDestIds = false;
    CConnectionTransport m_transport;
    CProbeCommands m_commands;
    std::vector<uint8_t> m_wire; // maintenance data in wire order
};
