#include "EepromPlugins.h"

#include "EepromPlugin.h"
#include "SettingsStore.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kPluginFolder = "lib/tarnwick/eeprom";
constexpr int kFolderSearchDepth = 5;

template <typename F>
F Resolve(void* handle, const char* name)
{
    return reinterpret_cast<F>(dlsym(handle, name));
}

// Every module of the folder, in name order (which sets the winner of a duplicated identity).
std::vector<std::string> ModulesOf(const std::string& folder)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (!entry.is_directory(error) && entry.path().extension() == ".so")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Loading every module of a folder runs its code: a folder anyone may write to is not trusted.
bool IsWorldWritable(const std::string& folder)
{
    struct stat info
    {
    };
    return stat(folder.c_str(), &info) == 0 && (info.st_mode & S_IWOTH) != 0;
}
} // namespace

CEepromPlugins& CEepromPlugins::GetInstance()
{
    static CEepromPlugins plugins;
    return plugins;
}

// The program's folder's parents are searched so that a program in the build tree finds the build
// tree's plug-ins as an installed one finds <prefix>/lib/tarnwick/eeprom.
std::string CEepromPlugins::DefaultFolder()
{
    std::error_code error;
    fs::path dir = fs::read_symlink("/proc/self/exe", error).parent_path();
    for (int depth = 0; depth < kFolderSearchDepth && !dir.empty(); ++depth, dir = dir.parent_path())
    {
        if (fs::is_directory(dir / kPluginFolder, error))
            return (dir / kPluginFolder).string() + "/";
        if (dir == dir.parent_path())
            break;
    }
    return (fs::path("/usr/local") / kPluginFolder).string() + "/";
}

std::string CEepromPlugins::Folder()
{
    std::string folder;
    ReadRegString("Directories", "EEPROM_DLLs", DefaultFolder(), folder, HIVE_USER);
    return folder;
}

void CEepromPlugins::LoadAll()
{
    if (m_loaded)
        return;
    m_loaded = true;
    const std::string folder = Folder();
    if (IsWorldWritable(folder))
    {
        ShowMessage(StringPrintf("The EEPROM plug-in folder\n\n%s\n\ncan be changed by every user of this "
                                 "computer, so no plug-ins are loaded from it.",
                                 folder.c_str()),
                    MB_OK | MB_ICONERROR);
        return;
    }
    for (const std::string& path : ModulesOf(folder))
        if (!LoadOne(path))
            ShowMessage(StringPrintf("Unable to load '%s'", path.c_str()), MB_OK | MB_ICONERROR);
}

bool CEepromPlugins::LoadOne(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        const char* reason = dlerror();
        ShowMessage(StringPrintf("Error loading %s\n\n%s", path.c_str(), reason ? reason : ""),
                    MB_OK | MB_ICONERROR);
        return false;
    }
    auto first = Resolve<int32_t (*)(EepromPluginIdentity*)>(handle, "GetFirstSupportedDevice");
    auto next = Resolve<int32_t (*)(EepromPluginIdentity*)>(handle, "GetNextSupportedDevice");
    DeviceRecord entry{0,
                       0,
                       Resolve<InitializeFn>(handle, "Initialize"),
                       Resolve<AddRegInitFn>(handle, "AddRegInit"),
                       Resolve<FinalizeFn>(handle, "Finalize"),
                       Resolve<GetBytesUsedFn>(handle, "GetBytesUsed")};
    if (!first || !next || !entry.initialize || !entry.addRegInit || !entry.finalize || !entry.getBytesUsed)
    {
        dlclose(handle);
        return false;
    }
    // A plug-in serves a few dozen devices; the bound keeps a broken cursor from looping.
    constexpr int kMaxDevices = 4096;
    EepromPluginIdentity identity{};
    int count = 0;
    for (int32_t status = first(&identity); status == EEPROM_PLUGIN_OK && count < kMaxDevices;
         status = next(&identity), ++count)
    {
        entry.vendorId = EepromPluginVendorId(identity);
        entry.deviceId = EepromPluginDeviceId(identity);
        m_devices.push_back(entry);
    }
    m_modules.push_back({path, handle});
    return true;
}

const CEepromPlugins::DeviceRecord* CEepromPlugins::Find(uint16_t vendorId, uint16_t deviceId)
{
    LoadAll();
    for (const DeviceRecord& device : m_devices)
        if (device.vendorId == vendorId && device.deviceId == deviceId)
            return &device;
    return nullptr;
}

bool CEepromPlugins::IsSupported(uint16_t vendorId, uint16_t deviceId)
{
    return Find(vendorId, deviceId) != nullptr;
}

void CEepromPlugins::UnloadAll()
{
    m_devices.clear();
    for (const ModuleRecord& module : m_modules)
        dlclose(module.handle);
    m_modules.clear();
    m_loaded = false;
}

std::string CEepromPlugins::ResultText(int32_t result)
{
    switch (result)
    {
    case 0:
        return "No error.";
    case 1:
        return "No more supported devices found.";
    case 2:
        return "EEPROM image is full.";
    case 3:
        return "Invalid EEPROM image size.";
    default:
        return "Unknown error.";
    }
}
