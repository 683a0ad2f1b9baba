#include "BootImage.h"

#include "EepromImage.h"
#include "EepromPlugins.h"
#include "StringPrintf.h"

namespace
{
constexpr uint32_t kWordStride = 4;

int32_t AddWrite(CEepromImage& image, const CMaintRecording::Write& w, std::string& message)
{
    if (w.size != 4)
    {
        message = StringPrintf("A write of %u-bit values at %Xh cannot be placed in an EEPROM image.",
                               8 * w.size, w.offset);
        return -1;
    }
    if (w.stride == kWordStride)
        return image.AddRegInit(w.offset, uint32_t(w.values.size()), w.values.data());
    for (size_t i = 0; i < w.values.size(); ++i)
        if (const int32_t result = image.AddRegInit(w.offset + uint32_t(i) * w.stride, 1, &w.values[i]);
            result)
            return result;
    return 0;
}
} // namespace

bool CBootImage::Build(CEepromPlugins& plugins, uint16_t vendorId, uint16_t deviceId, uint32_t eepromSize,
                       const std::vector<CMaintRecording::Write>& writes, std::vector<uint8_t>& image,
                       std::string& message)
{
    image.assign(eepromSize, 0xFF);
    const auto fail = [&](int32_t result)
    {
        if (result > 0)
            message = CEepromPlugins::ResultText(result);
        image.clear();
        return false;
    };
    if (!plugins.IsSupported(vendorId, deviceId))
    {
        message = "Don't know how to create a boot image for this type of device.";
        return fail(0);
    }
    CEepromImage builder(plugins);
    if (const int32_t result = builder.Begin(vendorId, deviceId, eepromSize, image.data()); result != 0)
        return fail(result);
    for (const CMaintRecording::Write& w : writes)
        if (const int32_t result = AddWrite(builder, w, message); result != 0)
            return fail(result);
    if (const int32_t result = builder.Finalize(); result != 0)
        return fail(result);
    image.resize(builder.GetBytesUsed());
    return true;
}
