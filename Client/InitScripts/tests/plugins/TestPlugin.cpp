// A plug-in for the host's tests: serves TEST_PLUGIN_IDENTITY and one more identity, marks the images it
// starts with TEST_PLUGIN_MARK, and leaves out GetBytesUsed when TEST_PLUGIN_INCOMPLETE is set.
#include "EepromPlugin.h"

namespace
{
const uint32_t kIdentities[] = {TEST_PLUGIN_IDENTITY, TEST_PLUGIN_IDENTITY + 1};
unsigned g_cursor = 0;
uint8_t* g_buffer = nullptr;
uint32_t g_used = 0;
} // namespace

extern "C"
{
    EEPROM_PLUGIN_EXPORT int32_t GetNextSupportedDevice(EepromPluginIdentity* identity)
    {
        if (g_cursor >= sizeof kIdentities / sizeof kIdentities[0])
            return EEPROM_PLUGIN_NO_MORE_DEVICES;
        identity->value = kIdentities[g_cursor++];
        return EEPROM_PLUGIN_OK;
    }
    EEPROM_PLUGIN_EXPORT int32_t GetFirstSupportedDevice(EepromPluginIdentity* identity)
    {
        g_cursor = 0;
        return GetNextSupportedDevice(identity);
    }
    EEPROM_PLUGIN_EXPORT int32_t Initialize(uint32_t, uint32_t, uint32_t capacity, uint8_t* buffer)
    {
        if (capacity < 1)
            return EEPROM_PLUGIN_IMAGE_TOO_SMALL;
        g_buffer = buffer;
        g_buffer[0] = TEST_PLUGIN_MARK;
        g_used = 1;
        return EEPROM_PLUGIN_OK;
    }
    EEPROM_PLUGIN_EXPORT int32_t AddRegInit(uint32_t, uint32_t, uint32_t, uint8_t*, uint32_t, uint32_t count,
                                            const uint32_t*)
    {
        g_used += count;
        return EEPROM_PLUGIN_OK;
    }
    EEPROM_PLUGIN_EXPORT int32_t Finalize(void)
    {
        return EEPROM_PLUGIN_OK;
    }
#ifndef TEST_PLUGIN_INCOMPLETE
    EEPROM_PLUGIN_EXPORT uint32_t GetBytesUsed(void)
    {
        return g_used;
    }
#endif
}
