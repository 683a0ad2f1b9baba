#include "SimHostRegisters.h"

#include "ProbeMessageType.h"

namespace
{
// Bits of the big-endian register that an access of size bytes at offset covers.
uint32_t LaneShift(uint32_t offset, uint32_t size)
{
    return (4 - size - (offset & 3)) * 8;
}

uint32_t LaneMask(uint32_t size)
{
    return size == 4 ? 0xFFFFFFFFu : (1u << (size * 8)) - 1;
}
} // namespace

int32_t CSimHostRegisters::Check(const Address& address, uint32_t offset, uint32_t size)
{
    if (address.destinationId != kHostDestinationId || address.hopCount != 0)
        return TW_ERR_DRV_RIO; // nothing beyond the host answers
    if ((size != 1 && size != 2 && size != 4) || offset % size != 0 || offset >= kSpaceSize)
        return TW_ERR_DRV_INVALID_PARAMETER;
    return 0;
}

int32_t CSimHostRegisters::Read(const Address& address, uint32_t offset, uint32_t size, uint32_t& value)
{
    value = 0;
    if (const int32_t status = Check(address, offset, size))
        return status;
    std::lock_guard guard(m_lock);
    const auto it = m_registers.find(offset & ~3u);
    const uint32_t word = it == m_registers.end() ? 0 : it->second;
    value = (word >> LaneShift(offset, size)) & LaneMask(size);
    m_trace.Push({false, offset, size, value});
    return 0;
}

int32_t CSimHostRegisters::Write(const Address& address, uint32_t offset, uint32_t size, uint32_t value)
{
    if (const int32_t status = Check(address, offset, size))
        return status;
    std::lock_guard guard(m_lock);
    uint32_t& word = m_registers[offset & ~3u];
    const uint32_t shift = LaneShift(offset, size);
    const uint32_t mask = LaneMask(size) << shift;
    word = (word & ~mask) | ((value << shift) & mask);
    m_trace.Push({true, offset, size, value & LaneMask(size)});
    return 0;
}

void CSimHostRegisters::SetRegister(uint32_t offset, uint32_t value)
{
    std::lock_guard guard(m_lock);
    m_registers[offset & ~3u] = value;
}

uint32_t CSimHostRegisters::GetRegister(uint32_t offset) const
{
    std::lock_guard guard(m_lock);
    const auto it = m_registers.find(offset & ~3u);
    return it == m_registers.end() ? 0 : it->second;
}

std::vector<CSimHostRegisters::Access> CSimHostRegisters::Trace() const
{
    std::lock_guard guard(m_lock);
    return m_trace.Items();
}
