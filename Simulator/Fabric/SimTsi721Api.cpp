#include "SimTsi721Api.h"

#include "StringPrintf.h"

namespace
{
constexpr uint32_t kHost = 0xFFFFFFFF;
constexpr uint32_t kMostTransferBytes = 256;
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
    handle = m_nextHandle++;
    m_open.insert(handle);
    return true;
}

bool CSimTsi721Api::DeviceClose(uint32_t handle)
{
    Log(StringPrintf("DeviceClose %x", handle));
    std::lock_guard<std::mutex> guard(m_lock);
    return m_open.erase(handle) != 0;
}

uint32_t CSimTsi721Api::Local(bool write, uint32_t offset, uint32_t& value)
{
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
    return IsOpen(handle) ? Local(false, kConfigBase + configOffset, value) : 1;
}

uint32_t CSimTsi721Api::SrioMaintRead(uint32_t handle, uint32_t destId, uint8_t hopCount, uint32_t offset,
                                      uint32_t& value)
{
    Log(StringPrintf("SrioMaintRead %x %u %x", destId, hopCount, offset));
    if (!IsOpen(handle) || destId > 0xFFFF)
        return kInvalidArgument;
    return m_fabric->MaintRead(0, destId, hopCount, offset, &value, 1, 4, 0, m_largeIds) == 0 ? 0 : 1;
}

uint32_t CSimTsi721Api::SrioMaintWrite(uint32_t handle, uint32_t destId, uint8_t hopCount, uint32_t offset,
                                       uint32_t value)
{
    Log(StringPrintf("SrioMaintWrite %x %u %x %x", destId, hopCount, offset, value));
    if (!IsOpen(handle) || destId > 0xFFFF)
        return kInvalidArgument;
    return m_fabric->MaintWrite(0, destId, hopCount, offset, &value, 1, 4, 0, m_largeIds) == 0 ? 0 : 1;
}

uint32_t CSimTsi721Api::SrioIbMsgDevIdSet(uint32_t handle, uint32_t id)
{
    if (!IsOpen(handle))
        return 1;
    std::lock_guard<std::mutex> guard(m_lock);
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
    return IsOpen(handle) && !m_dataFails && byteCount != 0 && byteCount <= kMostTransferBytes &&
           buffer != nullptr;
}

uint32_t CSimTsi721Api::SrioRead(uint32_t handle, uint32_t destId, uint32_t addressHigh, uint32_t addressLow,
                                 uint8_t* buffer, uint32_t& byteCount, uint32_t flags)
{
    Log(StringPrintf("SrioRead %x %x%08x %x %x", destId, addressHigh, addressLow, byteCount, flags));
    if (!TransferAllowed(handle, byteCount, buffer))
        return 1;
    const uint32_t ext = flags & kFlagExtAddressMask;
    const uint64_t address = uint64_t{addressHigh} << 32 | addressLow;
    std::lock_guard<std::mutex> guard(m_lock);
    for (uint32_t i = 0; i < byteCount; ++i)
    {
        const auto it = m_memory.find({destId, {ext, address + i}});
        buffer[i] = it == m_memory.end() ? 0 : it->second;
    }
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
    for (uint32_t i = 0; i < byteCount; ++i)
        m_memory[{destId, {ext, address + i}}] = buffer[i];
    return 0;
}

std::vector<uint8_t> CSimTsi721Api::Memory(uint32_t destId, uint64_t address, uint32_t count) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<uint8_t> bytes(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto it = m_memory.find({destId, {0, address + i}});
        bytes[i] = it == m_memory.end() ? 0 : it->second;
    }
    return bytes;
}
