#pragma once

// The interface of an EEPROM image plug-in: a loadable module that builds the EEPROM image from which a
// switch loads its register values at reset. The image host loads every module of its folder and calls
// these six functions, found by name; a module builds one image at a time in a buffer the caller owns.

#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    // Result codes; the host turns them into its texts.
    enum
    {
        EEPROM_PLUGIN_OK = 0,
        EEPROM_PLUGIN_NO_MORE_DEVICES = 1,
        EEPROM_PLUGIN_IMAGE_FULL = 2,
        EEPROM_PLUGIN_IMAGE_TOO_SMALL = 3,
        // A run of registers that would wrap past the end of the device's address space or past the
        // image's 16-bit record count; nothing of it is added.
        EEPROM_PLUGIN_RUN_OUT_OF_RANGE = 4,
        // Finalize on an image that holds no registers: its header cannot describe it.
        EEPROM_PLUGIN_IMAGE_EMPTY = 5
    };

    // A device a plug-in serves: vendor ID in the high 16 bits, device ID in the low 16 bits. This is the
    // reverse of the device identity word of the register files and the HAL registry (device ID high), so it
    // has a type of its own and the two cannot be mixed up. Same layout as a uint32_t.
    typedef struct
    {
        uint32_t value;
    } EepromPluginIdentity;

    static inline EepromPluginIdentity MakeEepromPluginIdentity(uint16_t vendorId, uint16_t deviceId)
    {
        EepromPluginIdentity identity = {((uint32_t)vendorId << 16) | deviceId};
        return identity;
    }
    static inline uint16_t EepromPluginVendorId(EepromPluginIdentity identity)
    {
        return (uint16_t)(identity.value >> 16);
    }
    static inline uint16_t EepromPluginDeviceId(EepromPluginIdentity identity)
    {
        return (uint16_t)(identity.value & 0xFFFFu);
    }

#define EEPROM_PLUGIN_EXPORT __attribute__((visibility("default")))

    // Resets the list cursor, then as GetNextSupportedDevice.
    EEPROM_PLUGIN_EXPORT int32_t GetFirstSupportedDevice(EepromPluginIdentity* identity);
    // 0 and the identity at the cursor (the cursor advances), or 1 with identity untouched at the end.
    EEPROM_PLUGIN_EXPORT int32_t GetNextSupportedDevice(EepromPluginIdentity* identity);
    // Starts a new image in buffer (capacity bytes): 0, or 3 when the capacity cannot hold the header.
    EEPROM_PLUGIN_EXPORT int32_t Initialize(uint32_t vendorId, uint32_t deviceId, uint32_t capacity,
                                            uint8_t* buffer);
    // Appends count registers from byteAddress on: 0, 2 when the image is full (what fitted stays), or 4.
    // The capacity and buffer given to Initialize are used; these two arguments are not consulted.
    EEPROM_PLUGIN_EXPORT int32_t AddRegInit(uint32_t vendorId, uint32_t deviceId, uint32_t capacity,
                                            uint8_t* buffer, uint32_t byteAddress, uint32_t count,
                                            const uint32_t* values);
    // Completes the header (and the checksum where the format has one): 0, 2 or 5.
    EEPROM_PLUGIN_EXPORT int32_t Finalize(void);
    // Bytes of the image so far.
    EEPROM_PLUGIN_EXPORT uint32_t GetBytesUsed(void);

#ifdef __cplusplus
}
#endif
