#include "DriverChoice.h"

#include "Diagnostics.h"
#include "LibftdiDriver.h"
#include "SettingsStore.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace
{

using SimDriverEntry = IFtdiDriver* (*)();

// The simulated adapter is a module of its own beside this library, so the production library
// carries no simulator and tests reach the same simulator instance that they configure.
IFtdiDriver* LoadSimulatedDriver(const CDiagnostics& diagnostics)
{
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&ChooseFtdiDriver), &self) == 0 || self.dli_fname == nullptr)
        return nullptr;
    std::string path = self.dli_fname;
    const size_t slash = path.rfind('/');
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "libjorvane_sim.so";
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        diagnostics.Print(0, "Simulated adapter not available: %s\n", dlerror());
        return nullptr;
    }
    auto entry = reinterpret_cast<SimDriverEntry>(dlsym(module, "jorvaneSimDriver"));
    return entry != nullptr ? entry() : nullptr;
}

} // namespace

IFtdiDriver* ChooseFtdiDriver(const CDiagnostics& diagnostics)
{
    const char* choice = getenv("JORVANE_ADAPTER");
    if (choice != nullptr && strcmp(choice, "sim") == 0)
        return LoadSimulatedDriver(diagnostics);
    static CLibftdiDriver driver;
    return &driver;
}

bool FastTckBaseWanted()
{
    return ReadRegDword("JTAG", "TckBaseMHz", 12, HIVE_USER) == 60;
}
