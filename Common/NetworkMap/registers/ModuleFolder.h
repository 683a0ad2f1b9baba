#pragma once

#include <cstdint>
#include <string>

// The module folder holds one device index file (.twi) and one register library file (.twr) per kind
// of PE, named by revision digit and device identity, plus the generic files of switches and endpoints.
// It is the "ModuleDir" setting of section "Directories" (machine settings); by default the installed
// share/tarnwick/Modules beside the program, or the build tree's copy when the program is not installed.
std::string GetModuleDir();
std::string GetDefaultModuleDir();
// The default of the "BitmapDir" setting (section "Directories", user settings): the node bitmaps in
// share/tarnwick/bitmaps beside the program, or the build tree's copy.
std::string GetDefaultBitmapDir();
// share/tarnwick/<name>/ beside an installed program, else buildFolder (the build tree's copy).
std::string GetDataFolder(const char* name, const char* buildFolder);

// "<folder>/<digit>_<DDDD><VVVV><extension>", device and vendor ID in upper-case hexadecimal.
std::string DeviceFilePath(const std::string& folder, int32_t digit, uint16_t deviceId, uint16_t vendorId,
                           const char* extension);

// The generic index files, used for a device without files of its own: identity FFFF FFFE for
// switches, FFFF FFFF for endpoints, revision 0.
constexpr uint16_t kGenericDeviceId = 0xFFFF;
constexpr uint16_t kGenericSwitchVendorId = 0xFFFE;
constexpr uint16_t kGenericEndpointVendorId = 0xFFFF;
