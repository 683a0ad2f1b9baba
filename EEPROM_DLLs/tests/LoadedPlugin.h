/*
 * Opens a plug-in module and exposes its exports as typed function pointers for the tests.
 * Complete must be true before a pointer, Devices or Image is used, since a failed load or a
 * missing export leaves null pointers. The pointers are valid while the object lives; the vectors
 * returned are copies and may outlive it.
 */
#pragma once

#include "EepromPlugin.h"

#include <cstdint>
#include <dlfcn.h>
#include <string>
#include <vector>

// A plug-in module loaded as the image host loads it: dlopen, then the six exports by name.
class LoadedPlugin
{
public:
    // RTLD_NOW makes an unresolved function fail here and not at its first call.
    explicit LoadedPlugin(const char* path) : m_handle(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (!m_handle)
            return;
        GetFirst = Find<decltype(GetFirst)>("GetFirstSupportedDevice");
        GetNext = Find<decltype(GetNext)>("GetNextSupportedDevice");
        Init = Find<decltype(Init)>("Initialize");
        Add = Find<decltype(Add)>("AddRegInit");
        Final = Find<decltype(Final)>("Finalize");
        Used = Find<decltype(Used)>("GetBytesUsed");
    }
    ~LoadedPlugin()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    // A copy would close the same handle a second time.
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    bool Complete() const { return GetFirst && GetNext && Init && Add && Final && Used; }

    std::vector<uint32_t> Devices() const
    {
        std::vector<uint32_t> devices;
        EepromPluginIdentity identity{};
        // The limit of 100 ends the walk even if a module never reports the end of its list.
        for (int32_t status = GetFirst(&identity); status == EEPROM_PLUGIN_OK && devices.size() < 100;
             status = GetNext(&identity))
            devices.push_back(identity.value);
        return devices;
    }

    // The image so far, as bytes.
    std::vector<uint8_t> Image(const uint8_t* buffer) const { return {buffer, buffer + Used()}; }

    int32_t (*GetFirst)(EepromPluginIdentity*) = nullptr;
    int32_t (*GetNext)(EepromPluginIdentity*) = nullptr;
    int32_t (*Init)(uint32_t, uint32_t, uint32_t, uint8_t*) = nullptr;
    int32_t (*Add)(uint32_t, uint32_t, uint32_t, uint8_t*, uint32_t, uint32_t, const uint32_t*) = nullptr;
    int32_t (*Final)() = nullptr;
    uint32_t (*Used)() = nullptr;

private:
    template <typename F>
    F Find(const char* name) const
    {
        // The type comes from the member being filled; dlsym checks the name alone, so the
        // signatures must be kept equal to EepromPlugin.h by hand.
        return reinterpret_cast<F>(dlsym(m_handle, name));
    }

    void* m_handle;
};
