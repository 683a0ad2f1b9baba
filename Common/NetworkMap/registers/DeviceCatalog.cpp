/*
 * Keeps the one catalogue that device lookups go through and supplies the bitmap folder. The
 * pointer is never null, because the empty catalogue stands in when nothing is installed.
 */
#include "DeviceCatalog.h"

#include "ModuleFolder.h"
#include "SettingsStore.h"

namespace
{
class CEmptyCatalog : public CDeviceCatalog
{
public:
    bool Describe(uint16_t, uint16_t, DeviceDescription&) const override { return false; }
};
const CEmptyCatalog g_emptyCatalog;
const CDeviceCatalog* g_catalog = &g_emptyCatalog;
} // namespace

const CDeviceCatalog& GetDeviceCatalog()
{
    return *g_catalog;
}

const CDeviceCatalog* SetDeviceCatalog(const CDeviceCatalog* catalog)
{
    // The empty catalogue is reported as nullptr, so the result can be passed back later to
    // restore the earlier state.
    const CDeviceCatalog* previous = g_catalog == &g_emptyCatalog ? nullptr : g_catalog;
    g_catalog = catalog ? catalog : &g_emptyCatalog;
    return previous;
}

std::string GetBitmapFolder()
{
    std::string folder;
    ReadRegString("Directories", "BitmapDir", GetDefaultBitmapDir(), folder, HIVE_USER);
    // An empty folder stays empty; adding a slash would turn it into the root.
    if (!folder.empty() && folder.back() != '/')
    {
        folder += '/';
    }
    return folder;
}
