#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One device the user added to the JTAG library's table: a part the library does not know by itself.
struct JtagUserDevice
{
    std::string name;
    uint32_t jtagId = 0;
    uint32_t irLength = 0;
};

// The user's list of extra JTAG devices in the settings (section "JtagDeviceList": "NumDevices" and
// "Device%d" = "JTAG ID:IR length:name", the numbers in any notation).
class CJtagUserDevices
{
public:
    // The valid stored entries; a bad number shows "Invalid data entry." and skips its entry.
    static std::vector<JtagUserDevice> Load();
    static void Save(const std::vector<JtagUserDevice>& devices);
    // One stored text read back; false when a part is missing or a number is bad.
    static bool ParseEntry(const std::string& text, JtagUserDevice& device);
    static std::string FormatEntry(const JtagUserDevice& device);
};
