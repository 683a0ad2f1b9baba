/*
 * Keeps the user's extra JTAG devices in the settings as a count and one text per device. Save
 * writes each device through FormatEntry, and Load reads the texts back through ParseEntry,
 * dropping those that are empty or do not parse.
 */
#include "JtagUserDevices.h"

#include "NumberNotation.h"
#include "SettingsStore.h"
#include "StringPrintf.h"

namespace
{
const char kSection[] = "JtagDeviceList";
const char kCount[] = "NumDevices";
// A corrupt count must not make start-up loop for ever.
constexpr uint32_t kMostDevices = 256;
} // namespace

bool CJtagUserDevices::ParseEntry(const std::string& text, JtagUserDevice& device)
{
    const size_t first = text.find(':');
    // Without a first colon the search stops here, since npos + 1 would wrap to 0 and start again
    // from the beginning.
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
        return false;
    const std::string id = text.substr(0, first);
    const std::string irLength = text.substr(first + 1, second - first - 1);
    // The name is all that follows the second colon and may hold colons itself: "1234h:5:a:b"
    // gives the name "a:b". It is stored before the checks, so device may be partly changed when
    // the result is false.
    device.name = text.substr(second + 1);
    if (id.empty() || irLength.empty() || device.name.empty())
        return false;
    return ParseDwordEntry(id, &device.jtagId, true) && ParseDwordEntry(irLength, &device.irLength, true);
}

std::string CJtagUserDevices::FormatEntry(const JtagUserDevice& device)
{
    // The ID is written in hex with its "h" and the IR length in decimal, for example
    // "1234h:5:abc".
    return StringPrintf("%Xh:%u:%s", device.jtagId, device.irLength, device.name.c_str());
}

std::vector<JtagUserDevice> CJtagUserDevices::Load()
{
    std::vector<JtagUserDevice> devices;
    const uint32_t count = ReadRegDword(kSection, kCount, 0, HIVE_USER);
    for (uint32_t i = 0; i < count && i < kMostDevices; ++i)
    {
        std::string text;
        ReadRegString(kSection, StringPrintf("Device%u", i), "", text, HIVE_USER);
        JtagUserDevice device;
        if (!text.empty() && ParseEntry(text, device))
            devices.push_back(device);
    }
    return devices;
}

void CJtagUserDevices::Save(const std::vector<JtagUserDevice>& devices)
{
    // Nothing deletes the texts of a longer earlier list; the smaller count keeps Load from
    // reaching them.
    WriteRegDword(kSection, kCount, static_cast<uint32_t>(devices.size()), HIVE_USER);
    for (size_t i = 0; i < devices.size(); ++i)
        WriteRegString(kSection, StringPrintf("Device%zu", i), FormatEntry(devices[i]), HIVE_USER);
}
