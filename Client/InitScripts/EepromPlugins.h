#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The EEPROM image plug-ins of the plug-in folder, loaded once in name order: the devices each one
// serves and its entry points. The first loaded plug-in serves an identity reported twice. Process-wide;
// loaded at start-up and unloaded when the main frame goes.
class CEepromPlugins
{
public:
    using InitializeFn = int32_t (*)(uint32_t, uint32_t, uint32_t, uint8_t*);
    using AddRegInitFn = int32_t (*)(uint32_t, uint32_t, uint32_t, uint8_t*, uint32_t, uint32_t,
                                     const uint32_t*);
    using FinalizeFn = int32_t (*)();
    using GetBytesUsedFn = uint32_t (*)();

    // One device a plug-in serves, with its plug-in's entry points.
    struct DeviceRecord
    {
        uint16_t vendorId;
        uint16_t deviceId;
        InitializeFn initialize;
        AddRegInitFn addRegInit;
        FinalizeFn finalize;
        GetBytesUsedFn getBytesUsed;
    };

    static CEepromPlugins& GetInstance();

    // "EEPROM_DLLs" of "Directories", by default the installed lib/tarnwick/eeprom beside the program
    // (or the build tree's).
    static std::string Folder();
    static std::string DefaultFolder();

    // Scans the folder unless it was scanned; every message goes through the prompt seam.
    void LoadAll();
    bool IsLoaded() const { return m_loaded; }
    bool IsSupported(uint16_t vendorId, uint16_t deviceId);
    // The record serving the device (scanning first when needed), or nullptr.
    const DeviceRecord* Find(uint16_t vendorId, uint16_t deviceId);
    const std::vector<DeviceRecord>& Devices() const { return m_devices; }
    void UnloadAll();

    static std::string ResultText(int32_t result);

private:
    CEepromPlugins() = default;
    bool LoadOne(const std::string& path);

    struct ModuleRecord
    {
        std::string path;
        void* handle;
    };
    std::vector<ModuleRecord> m_modules;
    std::vector<DeviceRecord> m_devices;
    bool m_loaded = false;
};
