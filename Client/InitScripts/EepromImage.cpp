#include "EepromImage.h"

#include <cstring>

int32_t CEepromImage::Begin(uint16_t vendorId, uint16_t deviceId, uint32_t size, uint8_t* buffer)
{
    m_ready = false;
    m_device = m_plugins.Find(vendorId, deviceId);
    if (!m_device)
        return 0;
    m_vendorId = vendorId;
    m_deviceId = deviceId;
    m_size = size;
    m_buffer = buffer;
    if (buffer)
        std::memset(buffer, 0xFF, size);
    const int32_t result = m_device->initialize(vendorId, deviceId, size, buffer);
    m_ready = result == 0;
    return result;
}

int32_t CEepromImage::AddRegInit(uint32_t byteAddress, uint32_t count, const uint32_t* values)
{
    return m_ready
               ? m_device->addRegInit(m_vendorId, m_deviceId, m_size, m_buffer, byteAddress, count, values)
               : 0;
}

int32_t CEepromImage::Finalize()
{
    return m_ready ? m_device->finalize() : 0;
}

uint32_t CEepromImage::GetBytesUsed() const
{
    return m_ready ? m_device->getBytesUsed() : 0;
}
