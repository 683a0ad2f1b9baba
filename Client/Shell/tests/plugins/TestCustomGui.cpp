// A custom-GUI plug-in for the loader's tests, built once per kind: TEST_PLUGIN_KIND chooses which
// export is left out or how it behaves. Calls are counted in environment variables, which the test
// process can read whatever the library's own copy of the C++ runtime.
#include "CustomGuiPlugin.h"

#include <cstdlib>
#include <string>

namespace
{
void Count(const char* what)
{
    const std::string name = std::string("TEST_PLUGIN_") + TEST_PLUGIN_NAME + "_" + what;
    const char* now = std::getenv(name.c_str());
    setenv(name.c_str(), std::to_string((now ? std::atoi(now) : 0) + 1).c_str(), 1);
}

constexpr uint32_t kDevices[] = {0x05780038, 0x80AB0038};
int g_next = 0;
} // namespace

extern "C"
{
#ifndef TEST_PLUGIN_NOBASE
    uint16_t SetCommandBaseID(uint16_t firstFree)
    {
        Count("base");
        return TEST_PLUGIN_RANGE_BAD ? uint16_t(40000) : uint16_t(firstFree + 3);
    }
#endif
    void CleanUp()
    {
        Count("cleanup");
    }
#ifndef TEST_PLUGIN_NOINIT
    void Initialize(void*)
    {
        Count("init");
    }
#endif
    int32_t GetFirstSupportedDevice(uint32_t* identity)
    {
        g_next = 0;
        if (TEST_PLUGIN_NO_DEVICES)
            return 1;
        *identity = kDevices[g_next++];
        return 0;
    }
#ifndef TEST_PLUGIN_NONEXT
    int32_t GetNextSupportedDevice(uint32_t* identity)
    {
        if (g_next >= int(sizeof kDevices / sizeof kDevices[0]))
            return 1;
        *identity = kDevices[g_next++];
        return 0;
    }
#endif
    void UpdatePEPopupMenu() {}
}
