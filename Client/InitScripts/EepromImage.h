#pragma once

#include "EepromPlugins.h"

#include <cstdint>

// One EEPROM image being built by the plug-in that serves its device, in a buffer the caller owns.
// For a device no plug-in serves every call returns 0 and changes nothing.
class CEepromImage
{
public:
    explicit CEepromImage(CEepromPlugins& plugins) : m_plugins(plugins) {}

    // Fills the first size bytes with FFh and starts the plug-in's image; the plug-in's result.
    int32_t Begin(uint16_t vendorId, uint16_t deviceId, uint32_t size, uint8_t* buffer);
    int32_t AddRegInit(uint32_t byteAddress, uint32_t count, const uint32_t* values);
    int32_t Finalize();
    uint32_t GetBytesUsed() const;

private:
    CEepromPlugins& m_plugins;
    uint16_t m_deviceId = 0;
    uint16_t m_vendorId = 0;
    uint32_t m_size = 0;
    uint8_t* m_buffer = nullptr;
    const CEepromPlugins::DeviceRecord* m_device = nullptr;
    bool m_ready = false;
};
