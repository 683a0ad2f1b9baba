#include "CustomGuiLoader.h"

#include "CustomGuiPlugin.h"
#include "SettingsStore.h"
#include "SiblingProgram.h"
#include "StringPrintf.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Owned by root or by the person running Tarnwick, and writable by nobody else.
bool OwnedAndClosed(const std::string& path)
{
    struct stat info
    {
    };
    if (stat(path.c_str(), &info) != 0)
        return false;
    return (info.st_uid == 0 || info.st_uid == geteuid()) && !(info.st_mode & (S_IWGRP | S_IWOTH));
}

template <typename T>
T Export(void* handle, const char* name)
{
    return reinterpret_cast<T>(dlsym(handle, name));
}

// A plug-in's exports. Every required one is found before any is called: a plug-in that hooked the
// window in Initialize must get its CleanUp before it is unloaded.
struct Exports
{
    explicit Exports(void* handle)
        : setBase(Export<SetCommandBaseIDFn>(handle, "SetCommandBaseID")),
          cleanUp(Export<CleanUpFn>(handle, "CleanUp")),
          initialize(Export<InitializeFn>(handle, "Initialize")),
          first(Export<GetSupportedDeviceFn>(handle, "GetFirstSupportedDevice")),
          next(Export<GetSupportedDeviceFn>(handle, "GetNextSupportedDevice"))
    {
    }

    // The first required export missing besides SetCommandBaseID, nullptr when there is none.
    const char* Missing() const
    {
        return !cleanUp      ? "CleanUp"
               : !initialize ? "Initialize"
               : !first      ? "GetFirstSupportedDevice"
               : !next       ? "GetNextSupportedDevice"
                             : nullptr;
    }

    SetCommandBaseIDFn setBase;
    CleanUpFn cleanUp;
    InitializeFn initialize;
    GetSupportedDeviceFn first;
    GetSupportedDeviceFn next;
};

// The devices the plug-in announces, each with the plug-in's optional menu hooks.
void AddDevices(void* handle, const std::string& path, const Exports& exports,
                std::vector<CCustomGuiLoader::Device>& devices)
{
    CCustomGuiLoader::Device device;
    device.updatePEPopupMenu = dlsym(handle, "UpdatePEPopupMenu");
    device.onPECommand = dlsym(handle, "RCG_OnPECommand");
    device.onUpdatePECommand = dlsym(handle, "OnUpdatePECommand");
    device.plugin = path;
    uint32_t identity = 0;
    int announced = 0;
    for (int32_t more = exports.first(&identity); more == 0 && announced < CCustomGuiLoader::kMaxDevices;
         more = exports.next(&identity), ++announced)
    {
        device.deviceId = uint16_t(identity >> 16);
        device.vendorId = uint16_t(identity & 0xFFFF);
        devices.push_back(device);
    }
}
} // namespace

std::string CCustomGuiLoader::DefaultFolder()
{
    return (fs::path(RunningProgramFolder()) / ".." / "lib" / "tarnwick" / "CustomGUI")
        .lexically_normal()
        .string();
}

void CCustomGuiLoader::LoadAll()
{
    if (m_loaded)
        return;
    std::string folder;
    ReadRegString("Directories", "CustomGUI", DefaultFolder(), folder, HIVE_MACHINE);
    LoadFolder(folder);
}

bool CCustomGuiLoader::FolderIsSafe(const std::string& folder)
{
    if (!fs::path(folder).is_absolute())
    {
        m_messages.push_back(StringPrintf(
            "The plug-in folder '%s' is not an absolute path; no plug-in was loaded.", folder.c_str()));
        return false;
    }
    if (!OwnedAndClosed(folder))
    {
        m_messages.push_back(StringPrintf("The plug-in folder '%s' can be changed by others; no plug-in was "
                                          "loaded from it.",
                                          folder.c_str()));
        return false;
    }
    return true;
}

void CCustomGuiLoader::LoadFolder(const std::string& folder)
{
    m_loaded = true;
    std::error_code error;
    // A folder that does not exist loads nothing, silently.
    if (folder.empty() || !fs::is_directory(folder, error) || !FolderIsSafe(folder))
        return;
    std::vector<std::string> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".so" && entry.is_regular_file(error))
            paths.push_back(entry.path().string());
    // The identifiers each plug-in gets depend on the order, which the folder itself does not keep.
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths)
        if (!LoadOne(path))
            m_messages.push_back(StringPrintf("Unable to load '%s'", path.c_str()));
}

bool CCustomGuiLoader::LoadOne(const std::string& path)
{
    void* handle = OpenPlugin(path);
    if (!handle)
        return false;
    const Exports exports(handle);
    const char* missing = exports.Missing();
    if (exports.setBase && missing)
        m_messages.push_back(
            StringPrintf("Error.  Required interface '%s' not found in %s", missing, path.c_str()));
    if (!exports.setBase || missing || !TakeCommands(path, exports.setBase(m_nextCommand)))
    {
        dlclose(handle);
        return false;
    }
    exports.initialize(m_owner);
    AddDevices(handle, path, exports, m_devices);
    m_plugins.push_back({path, handle, exports.cleanUp});
    return true;
}

// The library, opened only when others cannot change it.
void* CCustomGuiLoader::OpenPlugin(const std::string& path)
{
    if (!OwnedAndClosed(path))
    {
        m_messages.push_back(
            StringPrintf("Error loading %s\n\n%s", path.c_str(), "The file can be changed by others."));
        return nullptr;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        const char* why = dlerror();
        m_messages.push_back(StringPrintf("Error loading %s\n\n%s", path.c_str(), why ? why : ""));
    }
    return handle;
}

// The plug-in's command identifiers run from the next free one to after, which stays in the range.
bool CCustomGuiLoader::TakeCommands(const std::string& path, uint16_t after)
{
    if (after < m_nextCommand || after > kEndOfCommands)
    {
        m_messages.push_back(StringPrintf("Error.  %s asks for command identifiers outside %u-%u.",
                                          path.c_str(), unsigned(kFirstCommand),
                                          unsigned(kEndOfCommands - 1)));
        return false;
    }
    m_nextCommand = after;
    return true;
}

void CCustomGuiLoader::UnloadAll()
{
    m_devices.clear();
    for (const Plugin& plugin : m_plugins)
    {
        plugin.cleanUp();
        dlclose(plugin.handle);
    }
    m_plugins.clear();
}

CCustomGuiLoader& GetCustomGuiLoader(void* owner)
{
    static CCustomGuiLoader loader;
    if (owner)
        loader.SetOwner(owner);
    loader.LoadAll();
    return loader;
}

void UnloadCustomGuiPlugins()
{
    GetCustomGuiLoader().UnloadAll();
}
