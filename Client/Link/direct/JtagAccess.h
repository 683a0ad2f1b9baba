#pragma once

#include "JtagLinkAccess.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One device of the JTAG device table: where it sits and what its register 0 says it is.
struct JtagDeviceEntry
{
    std::string adapterName; // "USB%d"
    int32_t adapterHandle = -1;
    int32_t chainIndex = 0;
    uint16_t deviceId = 0;
    uint16_t vendorId = 0;
    std::string deviceName;
};

// The JTAG link: the USB JTAG adapter opened through the JTAG library (libjorvane), its chain
// discovered with the user's extra devices, and a table of the devices that can be reached. The
// library's own diagnostics go to the debug log only.
class CJtagAccess : public CJtagLinkAccess
{
public:
    static constexpr size_t kMaxDevices = 10;
    // The FTDI driver version the adapters need at least.
    static constexpr uint32_t kMinDriverVersion = 0x20814;

    // Names a device by its IDs; "" when the device index does not know it.
    using DeviceNamer = std::function<std::string(uint16_t deviceId, uint16_t vendorId)>;

    static CJtagAccess& GetInstance();
    // Closes the adapter when open and forgets the instance.
    static void ReleaseInstance();

    CJtagAccess();
    ~CJtagAccess() override;
    CJtagAccess(const CJtagAccess&) = delete;
    CJtagAccess& operator=(const CJtagAccess&) = delete;

    void SetDeviceNamer(DeviceNamer namer) { m_namer = std::move(namer); }

    // Opens the adapter and builds the device table; does nothing when already open. debugLevel
    // non-zero passes the library's diagnostics to the debug log.
    bool Open(int32_t debugLevel);
    void Close() override;
    bool IsOpen() const override { return m_open; }
    // Whether an adapter answered the last Open, with or without devices.
    bool HasAdapter() const { return m_adapterFound; }
    int32_t DeviceCount() const override { return static_cast<int32_t>(m_devices.size()); }
    const JtagDeviceEntry* Device(int32_t index) const;

    bool Read(int32_t index, uint32_t offset, uint32_t& value) override;
    bool Write(int32_t index, uint32_t offset, uint32_t value) override;

private:
    bool DriverIsRecent();
    bool Select(int32_t index);
    void AddUserDevices(int32_t handle);
    void FillTable(int32_t handle, const std::string& adapterName);

    bool m_open = false;
    bool m_adapterFound = false;
    int32_t m_handle = -1;
    int32_t m_chainCount = 0;
    std::vector<JtagDeviceEntry> m_devices;
    // No device selected: the next access always selects its own.
    int32_t m_selected = -1;
    uint32_t m_driverVersion = 0;
    DeviceNamer m_namer;
};
