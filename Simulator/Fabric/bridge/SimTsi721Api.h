#pragma once

#include "MaintenanceAccess.h"
#include "Tsi721Api.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The simulated Tsi721 behind the bridge binding: the host PE of a simulated fabric is the bridge, its
// local registers are the host's own (FFFFFFFFh, hop 0), and maintenance packets travel into the
// fabric by destination ID and hop count. NREAD and NWRITE reach a memory per destination ID. Every
// call is logged, so tests see which path each access took.
class CSimTsi721Api : public CTsi721Api
{
public:
    // fabric: what the bridge reaches (shared with the test that built it).
    explicit CSimTsi721Api(std::shared_ptr<CMaintenanceAccess> fabric, uint32_t boards = 1);

    bool IsAvailable() override { return m_available; }
    const char* UnavailableText() const override;
    std::string OpenErrorText() const override;

    bool DeviceOpen(uint32_t& handle, uint16_t boardIndex) override;
    bool DeviceClose(uint32_t handle) override;
    uint32_t SrioMaintRead(uint32_t handle, uint32_t destId, uint8_t hopCount, uint32_t offset,
                           uint32_t& value) override;
    uint32_t SrioMaintWrite(uint32_t handle, uint32_t destId, uint8_t hopCount, uint32_t offset,
                            uint32_t value) override;
    uint32_t SrioIbMsgDevIdSet(uint32_t handle, uint32_t id) override;
    uint32_t SrioIbMsgDevIdGet(uint32_t handle, uint32_t& id) override;
    uint32_t SrioRead(uint32_t handle, uint32_t destId, uint32_t addressHigh, uint32_t addressLow,
                      uint8_t* buffer, uint32_t& byteCount, uint32_t flags) override;
    uint32_t SrioWrite(uint32_t handle, uint32_t destId, uint32_t addressHigh, uint32_t addressLow,
                       const uint8_t* buffer, uint32_t& byteCount, uint32_t flags) override;
    // A message goes at once to the destination's mailbox (see Inbox).
    uint32_t SrioMsgSend(uint32_t handle, uint32_t mailbox, uint32_t destId, const uint8_t* buffer,
                         uint32_t& byteCount) override;
    uint32_t SrioMsgAddRcvBuffer(uint32_t handle, uint32_t mailbox, uint8_t* buffer, uint32_t& size) override;
    // The driver's inbound windows: programmed in the bridge's registers, at a PCIe address of the
    // driver's choosing (kInboundPcieBase + window × 8000_0000h).
    uint32_t CfgR2pWin(uint32_t handle, uint32_t window, const Tsi721R2pWindow& descriptor) override;
    uint32_t FreeR2pWin(uint32_t handle, uint32_t window) override;
    static constexpr uint64_t kInboundPcieBase = 0x4000000000;
    bool WaitReceive(uint32_t handle, Tsi721Received& received) override;
    void CancelReceive(uint32_t handle) override;

    // A message from sourceId to the bridge's mailbox: it fills the oldest buffer posted there; false
    // when none is.
    bool DeliverMessage(uint32_t mailbox, uint16_t sourceId, const std::vector<uint8_t>& bytes);
    // Messages the bridge sent to a mailbox of destId, oldest first.
    std::vector<std::vector<uint8_t>> Inbox(uint32_t destId, uint32_t mailbox) const;
    // Receive buffers posted and not yet filled, on a mailbox.
    size_t PostedBuffers(uint32_t mailbox) const;

    // Knobs.
    void SetAvailable(bool available) { m_available = available; }
    // Maintenance packets carry 16-bit destination IDs (the bridge's ID size).
    void SetLargeIds(bool large) { m_largeIds = large; }
    // Local accesses of this offset fail.
    void FailOffset(uint32_t offset) { m_failing.insert(offset); }
    // Data transfers fail while set.
    void SetDataFails(bool fail) { m_dataFails = fail; }

    // Calls so far, one text each ("RegisterRead 15c", "SrioMaintRead 5 1 60", ...).
    std::vector<std::string> Calls() const;
    void ClearCalls();
    // The memory of a destination ID.
    std::vector<uint8_t> Memory(uint32_t destId, uint64_t address, uint32_t count) const;

protected:
    uint32_t DoRegisterRead(uint32_t handle, uint32_t offset, uint32_t count, uint32_t* values) override;
    uint32_t DoRegisterWrite(uint32_t handle, uint32_t offset, uint32_t value) override;
    uint32_t DoPciCfgRead(uint32_t handle, uint32_t configOffset, uint32_t& value) override;

private:
    bool IsOpen(uint32_t handle) const;
    bool TransferAllowed(uint32_t handle, uint32_t byteCount, const uint8_t* buffer) const;
    void Log(std::string text);
    // Called with m_lock held.
    void CountDescriptor();
    uint32_t Local(bool write, uint32_t offset, uint32_t& value);

    std::shared_ptr<CMaintenanceAccess> m_fabric;
    uint32_t m_boards;
    bool m_available = true;
    bool m_largeIds = false;
    bool m_dataFails = false;
    std::set<uint32_t> m_failing;
    std::set<uint32_t> m_open;
    uint32_t m_nextHandle = 0x721;
    uint32_t m_inboundId = 0;
    std::string m_openError;
    // Memory in pages of kPageBytes: (destination ID, address bits 65..64, page number) to its bytes.
    static constexpr uint64_t kPageBytes = 4096;
    using PageKey = std::pair<uint32_t, std::pair<uint32_t, uint64_t>>;
    uint8_t* Byte(uint32_t destId, uint32_t ext, uint64_t address, bool create);
    const uint8_t* Byte(uint32_t destId, uint32_t ext, uint64_t address) const;
    std::map<PageKey, std::vector<uint8_t>> m_memory;
    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
    struct Posted
    {
        uint32_t handle;
        uint8_t* buffer;
    };
    static constexpr uint32_t kMailboxes = 4;
    std::deque<Posted> m_posted[kMailboxes];
    std::map<uint32_t, std::deque<Tsi721Received>> m_received;
    std::set<uint32_t> m_cancelled;
    std::condition_variable m_receiveReady;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<std::vector<uint8_t>>> m_inbox;
};
