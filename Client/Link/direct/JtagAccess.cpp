/*
 * Opens the USB JTAG adapter, walks its chain and keeps a table of the devices that answered, then
 * reads and writes their registers by table index. Open checks the driver version, adds the user's
 * devices, discovers the chain and calls FillTable; Read and Write go through Select, which
 * switches the library to the wanted chain device. The table, the adapter handle and the current
 * selection live from Open until Close. There is no locking here, so callers must not use the
 * object from several threads at once.
 */
#include "JtagAccess.h"

#include "DebugLog.h"
#include "DeviceInfo.h"
#include "Jorvane.h"
#include "JtagUserDevices.h"
#include "ModuleFolder.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <memory>

namespace
{
// Built by the first GetInstance and destroyed by ReleaseInstance, after which references handed
// out earlier are dead and the next GetInstance builds a fresh object.
std::unique_ptr<CJtagAccess> g_instance;
constexpr uint32_t kMostChainDevices = 20;

const char kOldDriverText[] =
    "The FTDI D2XX driver is not up to date.\n\nPlease download version 2.08.14 or later from FTDI's web "
    "site and install it.";

// The device index file's name for a device, "" without one.
std::string IndexName(uint16_t deviceId, uint16_t vendorId)
{
    // Still negative after the lookup when no library file matches the IDs; the name is then empty
    // and FillTable shows "Unknown".
    int32_t digit = -1;
    CDeviceInfo::FindRegisterLibraryFile(deviceId, vendorId, digit);
    CDeviceInfo info;
    if (digit < 0 || !info.ReadFile(DeviceFilePath(GetModuleDir(), digit, deviceId, vendorId, ".twi")))
        return {};
    return info.GetCommonName();
}

void ToDebugLog(void*, const char* text)
{
    if (text != nullptr)
        DebugLogWriteJtag(text);
}
} // namespace

CJtagAccess& CJtagAccess::GetInstance()
{
    if (!g_instance)
        g_instance = std::make_unique<CJtagAccess>();
    return *g_instance;
}

void CJtagAccess::ReleaseInstance()
{
    g_instance.reset();
}

CJtagAccess::CJtagAccess() : m_namer(IndexName) {}

CJtagAccess::~CJtagAccess()
{
    Close();
}

bool CJtagAccess::DriverIsRecent()
{
    // The version is asked for once and kept. A failed query puts it back to 0, so the next Open
    // asks again.
    if (m_driverVersion == 0 && jtagGetDriverVersion(&m_driverVersion) < 0)
    {
        m_driverVersion = 0;
        return false;
    }
    if (m_driverVersion < kMinDriverVersion)
    {
        ShowMessage(kOldDriverText, MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

bool CJtagAccess::Open(int32_t debugLevel)
{
    if (m_open)
        return true;
    if (!DriverIsRecent())
        return false;
    if (debugLevel != 0)
    {
        jtagSetDebugLevel(debugLevel);
        jtagSetDebugCallback(nullptr, ToDebugLog);
    }
    m_devices.clear();
    m_adapterFound = false;
    const std::string adapterName = StringPrintf("USB%d", 0);
    int32_t handle = -1;
    if (jtagOpen(-1, &handle) == 0)
    {
        m_adapterFound = true;
        // Must come before jtagDiscover: the chain walk needs the IR length of each part, and
        // these are parts the library does not know by itself.
        AddUserDevices(handle);
        uint32_t ids[kMostChainDevices] = {};
        m_chainCount = jtagDiscover(handle, ids, kMostChainDevices);
        // A negative count means discovery failed: the handle is closed here and m_handle stays
        // -1, so Close will not close it a second time.
        if (m_chainCount < 0)
            jtagClose(handle);
        else
        {
            m_handle = handle;
            FillTable(handle, adapterName);
        }
    }
    // Open selected each chain device in turn: no entry is selected now.
    m_selected = -1;
    // Set even when no adapter answered, so true from Open does not mean a device is there;
    // HasAdapter and DeviceCount tell. Later calls return at once until Close.
    m_open = true;
    return true;
}

void CJtagAccess::AddUserDevices(int32_t handle)
{
    for (const JtagUserDevice& device : CJtagUserDevices::Load())
        jtagAddDevice(handle, device.name.c_str(), device.jtagId, device.irLength);
}

void CJtagAccess::FillTable(int32_t handle, const std::string& adapterName)
{
    // A chain device that cannot be selected or read is left out, so table index and chain index
    // can differ: if chain device 0 fails, chain device 1 becomes entry 0.
    for (int32_t chain = 0; chain < m_chainCount && m_devices.size() < kMaxDevices; ++chain)
    {
        uint32_t value = 0;
        if (jtagDeviceSelect(handle, chain) != 0 || jtagRead(handle, 0, &value) == JTAG_ACCESS_FAILED)
            continue;
        JtagDeviceEntry entry;
        entry.adapterName = adapterName;
        entry.adapterHandle = handle;
        entry.chainIndex = chain;
        // Register 0 holds the device ID in the upper half and the vendor ID in the lower:
        // 80AB0038h gives device 80ABh, vendor 0038h.
        entry.deviceId = static_cast<uint16_t>(value >> 16);
        entry.vendorId = static_cast<uint16_t>(value);
        entry.deviceName = m_namer ? m_namer(entry.deviceId, entry.vendorId) : std::string();
        if (entry.deviceName.empty())
            entry.deviceName = "Unknown";
        m_devices.push_back(entry);
    }
}

void CJtagAccess::Close()
{
    if (!m_open)
        return;
    if (m_handle >= 0)
        jtagClose(m_handle);
    m_handle = -1;
    m_devices.clear();
    m_selected = -1;
    m_adapterFound = false;
    m_open = false;
}

const JtagDeviceEntry* CJtagAccess::Device(int32_t index) const
{
    return index >= 0 && index < DeviceCount() ? &m_devices[static_cast<size_t>(index)] : nullptr;
}

bool CJtagAccess::Select(int32_t index)
{
    const JtagDeviceEntry* entry = Device(index);
    if (entry == nullptr)
        return false;
    // Repeated accesses to one device skip the library's select call.
    if (index == m_selected)
        return true;
    if (jtagDeviceSelect(entry->adapterHandle, entry->chainIndex) != 0)
        return false;
    m_selected = index;
    return true;
}

bool CJtagAccess::Read(int32_t index, uint32_t offset, uint32_t& value)
{
    // Select has checked the index, so Device cannot return null on the right of the &&.
    return Select(index) && jtagRead(Device(index)->adapterHandle, offset, &value) != JTAG_ACCESS_FAILED;
}

bool CJtagAccess::Write(int32_t index, uint32_t offset, uint32_t value)
{
    return Select(index) && jtagWrite(Device(index)->adapterHandle, offset, value) != JTAG_ACCESS_FAILED;
}
