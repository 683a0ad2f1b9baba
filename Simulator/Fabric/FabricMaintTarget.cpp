#include "FabricMaintTarget.h"

int32_t CFabricMaintTarget::Read(const Address& address, uint32_t offset, uint32_t size, uint32_t& value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_fabric->MaintRead(address.localPort, address.destinationId, address.hopCount, offset, &value, 1,
                               size, size, address.largeIds);
}

int32_t CFabricMaintTarget::Write(const Address& address, uint32_t offset, uint32_t size, uint32_t value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_fabric->MaintWrite(address.localPort, address.destinationId, address.hopCount, offset, &value, 1,
                                size, size, address.largeIds);
}
