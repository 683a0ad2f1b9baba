/*
 * Simulates the bridge driver in memory. DeviceOpen gives out a handle that register, data and
 * send calls check before they act. Register and maintenance calls go on to the fabric target,
 * data transfers work on memory pages made on demand, and messages pass through queues per mailbox
 * and per handle. m_lock guards the log, the open handles, the pages and the queues; it is not
 * recursive, so Log and IsOpen, which take it themselves, must be called before a method locks it.
 */
#include "SimTsi721Api.h"

#include "StringPrintf.h"

namespace
{
constexpr uint32_t kHost = 0xFFFFFFFF;
// A block transfer moves at most one 64 MiB descriptor's worth.
constexpr uint32_t kMostTransferBytes = 64u << 20;
// The bridge's inbound window registers.
constexpr uint32_t kInboundBase = 0x29000;
// A RapidIO message is at most 4096 bytes.
constexpr uint32_t kMessageBytes = 4096;
// Block-DMA channel 0's descriptor write and read counts: each transfer is one descriptor.
constexpr uint32_t kDmaWriteCount = 0x51000;
constexpr uint32_t kDmaReadCount = 0x51004;
} // namespace

CSimTsi721Api::CSimTsi721Api(std::shared_ptr<CMaintenanceAccess> fabric, uint32_t boards)
    : m_fabric(std::move(fabric)), m_boards(boards)
{
}

const char* CSimTsi721Api::UnavailableText() const
{
    return "The simulated Tsi721 bridge is switched off.";
}

std::string CSimTsi721Api::OpenErrorText() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_openError;
}

void CSimTsi721Api::Log(std::string text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.push_back(std::move(text));
}

std::vector<std::string> CSimTsi721Api::Calls() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls;
}

void CSimTsi721Api::ClearCalls()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.clear();
}

bool CSimTsi721Api::IsOpen(uint32_t handle) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_open.count(handle) != 0;
}

bool CSimTsi721Api::DeviceOpen(uint32_t& handle, uint16_t boardIndex)
{
    Log(StringPrintf("DeviceOpen %u", boardIndex));
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_available || boardIndex >= m_boards)
    {
        m_openError = StringPrintf("There is no simulated Tsi721 board %u.", boardIndex);
        return false;
    }
    m_openError.clear();
    // Handles count up and a closed one is not given out again, so an entry left in m_cancelled
    // does not affect a later open.
    handle = m_nextHandle++;
    m_open.insert(handle);
    return true;
}

bool CSimTsi721Api::DeviceClose(uint32_t handle)
{
    Log(StringPrintf("DeviceClose %x", handle));
    std::lock_guard<std::mutex> guard(m_lock);
    // Closing removes only the handle; its posted buffers and queued messages are dropped by
    // CancelReceive.
    return m_open.erase(handle) != 0;
}

uint32_t CSimTsi721Api::Local(bool write, uint32_t offset, uint32_t& value)
{
    // Offsets set with FailOffset are refused before the fabric sees the access.
    if (m_failing.count(offset) != 0)
        return 1;
    const int32_t status = write ? m_fabric->MaintWrite(0, kHost, 0, offset, &value, 1, 4, 0, m_largeIds)
                                 : m_fabric->MaintRead(0, kHost, 0, offset, &value, 1, 4, 0, m_largeIds);
    return status == 0 ? 0 : 1;
}

uint32_t CSimTsi721Api::DoRegisterRead(uint32_t handle, uint32_t offset, uint32_t count, uint32_t* values)
{
    Log(StringPrintf("RegisterRead %x", offset));
    if (!IsOpen(handle))
        return 1;
    // Offset 100h with a count of 3 reads 100h, 104h and 108h. The first failure ends the loop,
    // with the values before it already stored.
    for (uint32_t i = 0; i < count; ++i)
        if (const uint32_t result = Local(false, offset + 4 * i, values[i]))
            return result;
    return 0;
}

uint32_t CSimTsi721Api::DoRegisterWrite(uint32_t handle, uint32_t offset, uint32_t value)
{
    Log(StringPrintf("RegisterWrite %x %x", offset, value));
    return IsOpen(handle) ? Local(true, offset, value) : 1;
}

uint32_t CSimTsi721Api::DoPciCfgRead(uint32_t handle, uint32_t configOffset, uint32_t& value)
{
    Log(StringPrintf("PciCfgRead %x", configOffset));
    // Configuration space is a range of the local registers, so FailOffset needs kConfigBase added
    // to reach it.
    return IsOpen(handle) ? Local(false, kConfigBase + configOffset, value) : 1;
}

uint32_t CSimTsi721Api::SrioMaintRead(uint32_t handle, uint32_t destId, uint8_t hopCount, uint32_t offset,
                                      uint32_t& value)
{
    Log(StringPrintf("SrioMaintRead %x %u %x", destId, hopCount, offset));
    // The limit also keeps out kHost (FFFFFFFFh), so a maintenance packet cannot be used to reach
    // the local registers.
    if (!IsOpen(handle) || destId > 0xFFFF)
        return kInvalidArgument;
    return m_fabric->MaintRead(0, destId, hopCount, offset, &value, 1, 4, 0, m_largeIds) == 0 ? 0 : 1;
}

uint32_t CSimTsi721Api::SrioMaintWrite(uint32_t handle, uint32_t destId, uint8_t hopCount, uint32_t offset,
                                       uint32_t value)
{
    Log(StringPrintf("SrioMaintWrite %x %u %x %x", destId, hopCount, offset, value));
    // A bad handle or ID answers kInvalidArgument, while an access the fabric turns down answers
    // 1.
    if (!IsOpen(handle) || destId > 0xFFFF)
        return kInvalidArgument;
    return m_fabric->MaintWrite(0, destId, hopCount, offset, &value, 1, 4, 0, m_largeIds) == 0 ? 0 : 1;
}

uint32_t CSimTsi721Api::SrioIbMsgDevIdSet(uint32_t handle, uint32_t id)
{
    if (!IsOpen(handle))
        return 1;
    std::lock_guard<std::mutex> guard(m_lock);
    // There is one ID for the whole bridge: what one handle sets, another open handle reads back.
    m_inboundId = id;
    return 0;
}

uint32_t CSimTsi721Api::SrioIbMsgDevIdGet(uint32_t handle, uint32_t& id)
{
    if (!IsOpen(handle))
        return 1;
    std::lock_guard<std::mutex> guard(m_lock);
    id = m_inboundId;
    return 0;
}

bool CSimTsi721Api::TransferAllowed(uint32_t handle, uint32_t byteCount, const uint8_t* buffer) const
{
    // Exactly 64 MiB still passes; a length of 0 does not.
    return IsOpen(handle) && !m_dataFails && byteCount != 0 && byteCount <= kMostTransferBytes &&
           buffer != nullptr;
}

uint32_t CSimTsi721Api::SrioRead(uint32_t handle, uint32_t destId, uint32_t addressHigh, uint32_t addressLow,
                                 uint8_t* buffer, uint32_t& byteCount, uint32_t flags)
{
    Log(StringPrintf("SrioRead %x %x%08x %x %x", destId, addressHigh, addressLow, byteCount, flags));
    if (!TransferAllowed(handle, byteCount, buffer))
        return 1;
    // These bits are part of the page key, so the same 64-bit address under other extended bits is
    // separate memory.
    const uint32_t ext = flags & kFlagExtAddressMask;
    const uint64_t address = uint64_t{addressHigh} << 32 | addressLow;
    std::lock_guard<std::mutex> guard(m_lock);
    for (uint32_t i = 0; i < byteCount; ++i)
    {
        // Three arguments select the const overload, which makes no page; memory that was not
        // written reads as 0.
        const uint8_t* byte = Byte(destId, ext, address + i);
        buffer[i] = byte ? *byte : 0;
    }
    CountDescriptor();
    return 0;
}

uint32_t CSimTsi721Api::SrioWrite(uint32_t handle, uint32_t destId, uint32_t addressHigh, uint32_t addressLow,
                                  const uint8_t* buffer, uint32_t& byteCount, uint32_t flags)
{
    Log(StringPrintf("SrioWrite %x %x%08x %x %x", destId, addressHigh, addressLow, byteCount, flags));
    if (!TransferAllowed(handle, byteCount, buffer))
        return 1;
    const uint32_t ext = flags & kFlagExtAddressMask;
    const uint64_t address = uint64_t{addressHigh} << 32 | addressLow;
    std::lock_guard<std::mutex> guard(m_lock);
    // With create set the pointer is not null. Looking up each byte by itself lets a transfer run
    // across page borders.
    for (uint32_t i = 0; i < byteCount; ++i)
        *Byte(destId, ext, address + i, true) = buffer[i];
    CountDescriptor();
    return 0;
}

void CSimTsi721Api::CountDescriptor()
{
    // Both counts go up by one together, so the finished transfer leaves the difference between
    // them unchanged. The fabric is called directly, not through Local, so FailOffset has no
    // effect here, and a count that cannot be read is left as it is.
    for (const uint32_t offset : {kDmaWriteCount, kDmaReadCount})
    {
        uint32_t count = 0;
        if (m_fabric->MaintRead(0, kHost, 0, offset, &count, 1, 4, 0, m_largeIds) == 0)
            ++count, m_fabric->MaintWrite(0, kHost, 0, offset, &count, 1, 4, 0, m_largeIds);
    }
}

std::vector<uint8_t> CSimTsi721Api::Memory(uint32_t destId, uint64_t address, uint32_t count) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<uint8_t> bytes(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Looks only at extended address 0; data written under other extended bits does not show
        // here.
        const uint8_t* byte = Byte(destId, 0, address + i);
        bytes[i] = byte ? *byte : 0;
    }
    return bytes;
}

uint8_t* CSimTsi721Api::Byte(uint32_t destId, uint32_t ext, uint64_t address, bool create)
{
    // Address 1234h is page 1, byte 234h.
    const PageKey key{destId, {ext, address / kPageBytes}};
    auto it = m_memory.find(key);
    if (it == m_memory.end())
    {
        if (!create)
            return nullptr;
        // A new page starts as zeros, so the bytes around a write still read like memory that was
        // not written.
        it = m_memory.emplace(key, std::vector<uint8_t>(kPageBytes, 0)).first;
    }
    return &it->second[address % kPageBytes];
}

const uint8_t* CSimTsi721Api::Byte(uint32_t destId, uint32_t ext, uint64_t address) const
{
    const auto it = m_memory.find({destId, {ext, address / kPageBytes}});
    return it == m_memory.end() ? nullptr : &it->second[address % kPageBytes];
}

uint32_t CSimTsi721Api::SrioMsgSend(uint32_t handle, uint32_t mailbox, uint32_t destId, const uint8_t* buffer,
                                    uint32_t& byteCount)
{
    Log(StringPrintf("SrioMsgSend %u %x %x", mailbox, destId, byteCount));
    if (!IsOpen(handle) || mailbox >= kMailboxes || byteCount == 0 || byteCount > kMessageBytes || !buffer)
        return kInvalidArgument;
    std::lock_guard<std::mutex> guard(m_lock);
    // The bytes are copied, so the caller may reuse its buffer on return.
    m_inbox[{destId, mailbox}].emplace_back(buffer, buffer + byteCount);
    return 0;
}

uint32_t CSimTsi721Api::SrioMsgAddRcvBuffer(uint32_t handle, uint32_t mailbox, uint8_t* buffer,
                                            uint32_t& size)
{
    // Only full 4096-byte buffers are taken, which lets DeliverMessage copy a message of any
    // accepted length without asking for the room.
    if (!IsOpen(handle) || mailbox >= kMailboxes || size != kMessageBytes || !buffer)
        return kInvalidArgument;
    std::lock_guard<std::mutex> guard(m_lock);
    // Cancelling is final for a handle; receiving again takes a new DeviceOpen.
    if (m_cancelled.count(handle) != 0)
        return kInvalidArgument;
    // Only the pointer is kept, so the buffer must stay valid until it is filled or CancelReceive
    // has returned.
    m_posted[mailbox].push_back({handle, buffer});
    return kQueued;
}

bool CSimTsi721Api::WaitReceive(uint32_t handle, Tsi721Received& received)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The condition is tested under the lock before sleeping and after each wake-up. A message
    // delivered earlier is thus not missed, and a wake-up meant for another handle sends this
    // thread back to sleep.
    m_receiveReady.wait(guard, [&] { return m_cancelled.count(handle) != 0 || !m_received[handle].empty(); });
    if (m_cancelled.count(handle) != 0)
        return false;
    received = m_received[handle].front();
    m_received[handle].pop_front();
    return true;
}

void CSimTsi721Api::CancelReceive(uint32_t handle)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_cancelled.insert(handle);
        m_received.erase(handle);
        // Done under the lock DeliverMessage copies under, so once this call returns no message is
        // written into the handle's buffers.
        for (std::deque<Posted>& posted : m_posted)
            std::erase_if(posted, [handle](const Posted& p) { return p.handle == handle; });
    }
    // The handles share one condition variable, so all waiting threads are woken and each checks
    // its own state.
    m_receiveReady.notify_all();
}

bool CSimTsi721Api::DeliverMessage(uint32_t mailbox, uint16_t sourceId, const std::vector<uint8_t>& bytes)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (mailbox >= kMailboxes || m_posted[mailbox].empty() || bytes.empty() ||
            bytes.size() > kMessageBytes)
            return false;
        // The oldest buffer on the mailbox is used whichever handle posted it, and that handle
        // receives the message.
        const Posted posted = m_posted[mailbox].front();
        m_posted[mailbox].pop_front();
        std::copy(bytes.begin(), bytes.end(), posted.buffer);
        // The size goes into the upper half of the word and the source ID into the lower: 8 bytes
        // from ID 5 give 00080005h. A full 4096-byte message is coded as size 0.
        const uint32_t size = bytes.size() == kMessageBytes ? 0 : static_cast<uint32_t>(bytes.size());
        m_received[posted.handle].push_back({posted.buffer, mailbox, size << 16 | sourceId});
    }
    m_receiveReady.notify_all();
    return true;
}

std::vector<std::vector<uint8_t>> CSimTsi721Api::Inbox(uint32_t destId, uint32_t mailbox) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_inbox.find({destId, mailbox});
    // The caller gets a copy, which later sends do not change; a mailbox without messages gives an
    // empty list.
    return it == m_inbox.end() ? std::vector<std::vector<uint8_t>>{} : it->second;
}

size_t CSimTsi721Api::PostedBuffers(uint32_t mailbox) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return mailbox < kMailboxes ? m_posted[mailbox].size() : 0;
}

uint32_t CSimTsi721Api::CfgR2pWin(uint32_t handle, uint32_t window, const Tsi721R2pWindow& descriptor)
{
    Log(StringPrintf("CfgR2pWin %u %x %x%08x %x", window, descriptor.startExt, descriptor.startHigh,
                     descriptor.startLow, descriptor.size));
    // The size must be a power of two of at least 1000h, or the search below would find no
    // matching index.
    if (!IsOpen(handle) || window >= 8 || descriptor.size < 0x1000 ||
        (descriptor.size & (descriptor.size - 1)))
        return kInvalidArgument;
    uint32_t index = 0;
    // 1000h gives index 0, 2000h gives 1 and 10000h gives 4.
    while ((0x1000u << index) != descriptor.size)
        ++index;
    // Windows are 80000000h apart: window 1 starts at 4080000000h.
    const uint64_t pcie = kInboundPcieBase + uint64_t{window} * 0x80000000;
    // Bit 0 of the first word marks the window as in use, and the mask cuts the start address to a
    // multiple of 4 KiB.
    uint32_t words[5] = {(descriptor.startLow & 0xFFFFF000) | 1, descriptor.startHigh,
                         index << 8 | (descriptor.startExt & 3) << 24, static_cast<uint32_t>(pcie),
                         static_cast<uint32_t>(pcie >> 32)};
    // Each window has its registers 20h after the previous one's: the words of window 2 are at
    // 29040h to 29050h.
    for (uint32_t i = 0; i < 5; ++i)
        if (Local(true, kInboundBase + 0x20 * window + 4 * i, words[i]) != 0)
            return 1;
    return 0;
}

uint32_t CSimTsi721Api::FreeR2pWin(uint32_t handle, uint32_t window)
{
    Log(StringPrintf("FreeR2pWin %u", window));
    uint32_t word0 = 0;
    if (!IsOpen(handle) || window >= 8 || Local(false, kInboundBase + 0x20 * window, word0) != 0)
        return kInvalidArgument;
    // Only the in-use bit is cleared; the start address, size and PCIe address stay in the
    // registers.
    word0 &= ~1u;
    return Local(true, kInboundBase + 0x20 * window, word0);
}
