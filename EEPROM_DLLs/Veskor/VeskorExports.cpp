// The plug-in's six exports over one image and the list of Tsi57x switches (and the Tsi721) it serves.
#include "EepromPlugin.h"
#include "SupportedDeviceList.h"
#include "VeskorImage.h"

namespace
{
// The last entry carries vendor 0038h, the others 000Dh.
constexpr uint32_t kDevices[] = {0x000D0572, 0x000D0574, 0x000D0576, 0x000D0577,
                                 0x000D0578, 0x000D0620, 0x000D0720, 0x003880AB};
CSupportedDeviceList g_devices(kDevices, sizeof kDevices / sizeof kDevices[0]);
CVeskorImage g_image;
} // namespace

int32_t GetFirstSupportedDevice(EepromPluginIdentity* identity)
{
    return g_devices.First(identity);
}

int32_t GetNextSupportedDevice(EepromPluginIdentity* identity)
{
    return g_devices.Next(identity);
}

int32_t Initialize(uint32_t, uint32_t, uint32_t capacity, uint8_t* buffer)
{
    return g_image.Initialize(buffer, capacity);
}

// The device ID is dropped here: a record has the same eight bytes for every device, so nothing
// depends on it.
int32_t AddRegInit(uint32_t, uint32_t, uint32_t, uint8_t*, uint32_t byteAddress, uint32_t count,
                   const uint32_t* values)
{
    return g_image.AddRegInit(byteAddress, count, values);
}

int32_t Finalize(void)
{
    return g_image.Finalize();
}

// Gives 8 after Initialize and 8 more for each whole record; Finalize leaves it unchanged because
// it only fills in the count.
uint32_t GetBytesUsed(void)
{
    return g_image.BytesUsed();
}
