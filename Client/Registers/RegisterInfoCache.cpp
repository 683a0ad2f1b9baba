#include "RegisterInfoCache.h"

#include "DeviceInfo.h"
#include "ModuleFolder.h"
#include "PEList.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

CRegisterInfoCache* CRegisterInfoCache::GetInstance()
{
    static CRegisterInfoCache* instance = new CRegisterInfoCache();
    return instance;
}

const CRegisterInfo* CRegisterInfoCache::Find(uint16_t deviceId, uint16_t vendorId) const
{
    for (const auto& entry : m_entries)
        if (entry->GetDeviceID() == deviceId && entry->GetVendorID() == vendorId)
            return entry.get();
    return nullptr;
}

// The library of the highest revision digit that has an index file. Tarnwick's reader takes block
// names as written, skips the comment lines and draws registers with their buttons and values.
std::unique_ptr<CRegisterInfo> CRegisterInfoCache::Load(uint16_t deviceId, uint16_t vendorId) const
{
    int32_t digit = -1;
    CDeviceInfo::FindRegisterLibraryFile(deviceId, vendorId, digit);
    if (digit < 0)
    {
        ShowMessage(StringPrintf("Unable to find register file\n\nThere is no register library of device ID "
                                 "%04Xh, vendor ID %04Xh in %s",
                                 deviceId, vendorId, GetModuleDir().c_str()),
                    MB_OK | MB_ICONERROR);
        return nullptr;
    }
    auto library = std::make_unique<CRegisterInfo>(deviceId, vendorId);
    RegisterReadOptions options;
    options.readComments = false;
    options.trimBlockNames = false;
    options.turnOnDrawingSwitches = true;
    if (!library->ReadFile(DeviceFilePath(GetModuleDir(), digit, deviceId, vendorId, ".twr"), options))
        return nullptr;
    return library;
}

// The cache is looked at first: a device already loaded costs no look into the module folder. A device
// kind that failed is not tried (nor reported) again until the cache is emptied, so that a pass over
// the PEs of a map (its opening, the browser, a report) shows one message per kind, not one per PE.
CRegisterInfo* CRegisterInfoCache::GetRegisterLibrary(uint16_t deviceId, uint16_t vendorId, bool)
{
    for (const auto& entry : m_entries)
        if (entry->GetDeviceID() == deviceId && entry->GetVendorID() == vendorId)
            return entry.get();
    if (m_failed.count({deviceId, vendorId}))
        return nullptr;
    std::unique_ptr<CRegisterInfo> library = Load(deviceId, vendorId);
    if (!library)
    {
        m_failed.insert({deviceId, vendorId});
        return nullptr;
    }
    m_entries.push_back(std::move(library));
    return m_entries.back().get();
}

int32_t CRegisterInfoCache::LoadForNetwork(const CPEList& pes)
{
    RemoveAll();
    for (const auto& pe : pes)
        if (!(pe->TypeFlags & (CPEPrimitive::kUnknown | CPEPrimitive::kNull)))
            GetRegisterLibrary(pe->DeviceID, pe->VendorID, pe->IsSwitch());
    return 1;
}

void CRegisterInfoCache::RemoveAll()
{
    m_entries.clear();
    m_failed.clear();
}

// Only a device's own index file describes it: the generic files would make every device look known.
bool CRegisterInfoCache::Describe(uint16_t vendorID, uint16_t deviceID, DeviceDescription& out) const
{
    auto [it, added] = m_descriptions.try_emplace({deviceID, vendorID});
    if (added)
    {
        int32_t digit = -1;
        CDeviceInfo::FindRegisterLibraryFile(deviceID, vendorID, digit);
        CDeviceInfo info;
        if (digit >= 0 && info.ReadFile(DeviceFilePath(GetModuleDir(), digit, deviceID, vendorID, ".twi")))
            it->second = std::make_unique<DeviceDescription>(
                DeviceDescription{info.GetCommonName(), info.GetPEType(), info.GetBitmapFile()});
    }
    if (!it->second)
        return false;
    out = *it->second;
    return true;
}
