/*
 * Finds the data folders and builds device file names inside them. A folder comes from the
 * settings if one is set there, else from beside the running program, else from the build tree.
 */
#include "ModuleFolder.h"

#include "SettingsStore.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

std::string GetDataFolder(const char* name, const char* buildFolder)
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error)
    {
        // Two steps up from the program file: /opt/x/bin/app looks under /opt/x/share.
        const fs::path installed = program.parent_path().parent_path() / "share" / "tarnwick" / name;
        if (fs::is_directory(installed, error))
            return installed.string() + "/";
    }
    return buildFolder;
}

std::string GetDefaultModuleDir()
{
    return GetDataFolder("Modules", TARNWICK_BUILD_MODULE_DIR);
}

std::string GetDefaultBitmapDir()
{
    return GetDataFolder("bitmaps", TARNWICK_BUILD_BITMAP_DIR);
}

std::string GetModuleDir()
{
    std::string folder;
    ReadRegString("Directories", "ModuleDir", GetDefaultModuleDir(), folder, HIVE_MACHINE);
    return folder;
}

std::string DeviceFilePath(const std::string& folder, int32_t digit, uint16_t deviceId, uint16_t vendorId,
                           const char* extension)
{
    char name[32];
    // Digit 1, device 0x00A5, vendor 0x0030 and ".twi" give "1_00A50030.twi"; the zero padding
    // keeps both IDs four digits wide.
    std::snprintf(name, sizeof name, "%d_%04X%04X%s", digit, deviceId, vendorId, extension);
    // A folder setting without its final separator still names the folder.
    return (fs::path(folder) / name).string();
}
