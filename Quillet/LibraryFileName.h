#pragma once

#include <cstdint>
#include <string>

// The name of a library's two files: "<revision>_<DDDD><VVVV>" with one revision digit and the device
// and vendor ID, or one of the generic templates ("GenericSwitch", "GenericEndpoint", IDs 0).
struct LibraryFileName
{
    int32_t revision = 0;
    uint16_t deviceId = 0;
    uint16_t vendorId = 0;
};

// Reads a file name without its extension: the generic names in any letter case, else exactly one
// decimal digit, '_' and one to eight hexadecimal digits (device ID in the high 16 bits), nothing more.
bool ParseLibraryFileName(const std::string& name, LibraryFileName& out);

// The name the files are saved under: "%d_%04X%04X", upper-case hexadecimal as the module folder
// lookup expects.
std::string CanonicalLibraryName(int32_t revision, uint16_t deviceId, uint16_t vendorId);

// The path of the file in folder whose name equals name in any letter case: the exact name when it
// exists, else the first other spelling found; empty when there is none.
std::string FindFileNoCase(const std::string& folder, const std::string& name);

// folder and name joined, folder with or without its final '/'.
std::string JoinPath(const std::string& folder, const std::string& name);
