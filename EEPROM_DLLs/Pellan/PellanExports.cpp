// The plug-in's six exports over one image and the list of CPS switches it serves.
#include "EepromPlugin.h"
#include "PellanImage.h"
#include "SupportedDeviceList.h"

namespace
{
// The cursor hands these out in array order, vendor 0038h in the high half of each.
constexpr uint32_t kDevices[] = {0x0038035A, 0x0038035B, 0x0038035C, 0x0038035D, 0x0038035E,
                                 0x0038035F, 0x00380374, 0x00380375, 0x00380377, 0x00380378,
                                 0x00380379, 0x00380310, 0x00380320};
CSupportedDeviceList g_devices(kDevices, sizeof kDevices / sizeof kDevices[0]);
// The module holds one image; a successful Initialize starts it over and drops whatever was being
// built.
CPellanImage g_image;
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

int32_t AddRegInit(uint32_t, uint32_t deviceId, uint32_t, uint8_t*, uint32_t byteAddress, uint32_t count,
                   const uint32_t* values)
{
    // The device ID reaches the image because it decides the data width: 0x0374 stores one byte a
    // register inside the 8-bit range, 0x035A four.
    return g_image.AddRegInit(uint16_t(deviceId), byteAddress, count, values);
}

int32_t Finalize(void)
{
    return g_image.Finalize();
}

uint32_t GetBytesUsed(void)
{
    return g_image.BytesUsed();
}
