#pragma once

#include "RegisterInfoCache.h"
#include "RegisterLibrarySource.h"
#include "SettingsStore.h"

// The libraries of the source tree's module folder through the register-definition cache, as the program
// has them; the cache is emptied on both ends so no other test sees what this one read.
class CModuleLibraries : public CRegisterLibrarySource
{
public:
    CModuleLibraries()
    {
        WriteRegString("Directories", "ModuleDir", TARNWICK_SOURCE_MODULE_DIR, HIVE_MACHINE);
        CRegisterInfoCache::GetInstance()->RemoveAll();
    }
    ~CModuleLibraries() override { CRegisterInfoCache::GetInstance()->RemoveAll(); }
    const CRegisterInfo* GetRegisterLibrary(uint16_t device, uint16_t vendor, bool isSwitch) override
    {
        return CRegisterInfoCache::GetInstance()->GetRegisterLibrary(device, vendor, isSwitch);
    }
};
