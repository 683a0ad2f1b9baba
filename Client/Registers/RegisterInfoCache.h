#pragma once

#include "DeviceCatalog.h"
#include "RegisterInfo.h"
#include "RegisterLibrarySource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CPEList;

// The register libraries of the devices of the network, each loaded once from the module folder and
// kept until the cache is emptied (a map is opened): the register tools' library source. It is also the
// device catalogue the network model asks for a device's name, type and map symbol, read from the device
// index files.
class CRegisterInfoCache : public CDeviceCatalog, public CRegisterLibrarySource
{
public:
    // Created on first use; lives until the program ends.
    static CRegisterInfoCache* GetInstance();

    // The cached library of the device, loaded on the first request; nullptr when it cannot be loaded
    // (the reason was shown, once per device kind until RemoveAll). The cache keeps the library until
    // RemoveAll.
    CRegisterInfo* GetRegisterLibrary(uint16_t deviceId, uint16_t vendorId, bool isSwitch) override;
    const CRegisterInfo* Find(uint16_t deviceId, uint16_t vendorId) const;
    // Empties the cache and loads the library of every PE of the list that is neither Unknown nor Null;
    // a device kind without a library is reported once. Returns 1.
    int32_t LoadForNetwork(const CPEList& pes);
    void RemoveAll();
    size_t GetCount() const { return m_entries.size(); }

    bool Describe(uint16_t vendorID, uint16_t deviceID, DeviceDescription& out) const override;

private:
    CRegisterInfoCache() = default;
    std::unique_ptr<CRegisterInfo> Load(uint16_t deviceId, uint16_t vendorId) const;

    std::vector<std::unique_ptr<CRegisterInfo>> m_entries;
    // Device kinds whose library failed to load: not tried (nor reported) again until RemoveAll.
    std::set<std::pair<uint16_t, uint16_t>> m_failed;
    // What each identity's index file says; identities without one map to nothing.
    mutable std::map<std::pair<uint16_t, uint16_t>, std::unique_ptr<DeviceDescription>> m_descriptions;
};
