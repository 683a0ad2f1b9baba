/*
 * Drives the Tsi721 bridge by ioctl calls on the kernel's mport device, the file descriptor
 * serving as the handle. DeviceOpen proves that the device is a Tsi721 before giving out a handle;
 * register and maintenance accesses then go through Maint, block reads and writes through
 * Transfer. Both end in Ioctl, which turns the outcome into 0 or an errno value. The lock guards
 * only the last open error and the table of inbound windows, and is not held during an ioctl.
 */
#include "MportTsi721Api.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/rio_mport_cdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Device Identity CAR of every Tsi721: device 80ABh, vendor 0038h.
constexpr uint32_t kTsi721Identity = 0x80AB0038;
// Destination IDs travel in 16-bit fields. Larger ones are refused before the cast, which would
// otherwise turn 10001h into 1 and address another device.
constexpr uint32_t kLargestId = 0xFFFF;

int Fd(uint32_t handle)
{
    return static_cast<int>(handle);
}

uint32_t Ioctl(uint32_t handle, unsigned long request, void* argument)
{
    int result;
    // A signal can interrupt the call before it is done; it is then simply issued again.
    do
        result = ioctl(Fd(handle), request, argument);
    while (result < 0 && errno == EINTR);
    // EIO stands in when errno is 0, so that a failure can never be taken for the 0 of success.
    return result == 0 ? 0 : static_cast<uint32_t>(errno != 0 ? errno : EIO);
}

uint32_t Maint(uint32_t handle, unsigned long request, uint16_t destId, uint8_t hopCount, uint32_t offset,
               uint32_t* words, uint32_t count)
{
    rio_mport_maint_io io{};
    io.rioid = destId;
    io.hopcount = hopCount;
    io.offset = offset;
    // The kernel wants bytes, the callers count 32-bit words: one register is a length of 4.
    io.length = count * 4;
    io.buffer = reinterpret_cast<uintptr_t>(words);
    return Ioctl(handle, request, &io);
}
} // namespace

CMportTsi721Api::CMportTsi721Api(std::string devicePrefix, std::string classFolder)
    : m_prefix(std::move(devicePrefix)), m_classFolder(std::move(classFolder))
{
}

bool CMportTsi721Api::IsAvailable()
{
    struct stat info
    {
    };
    return stat(m_classFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

const char* CMportTsi721Api::UnavailableText() const
{
    return "The kernel's RapidIO mport device could not be found.\r\n\r\nPlease ensure the tsi721 and "
           "rio_mport_cdev kernel modules are loaded and that /dev/rio_mport0 may be opened by this user.";
}

std::string CMportTsi721Api::OpenErrorText() const
{
    // Returns a copy made under the lock, as another thread's DeviceOpen may replace the text.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_openError;
}

bool CMportTsi721Api::DeviceOpen(uint32_t& handle, uint16_t boardIndex)
{
    const std::string path = m_prefix + std::to_string(boardIndex);
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    // Stays empty as long as all is well; from here on an empty text is what marks success.
    std::string error;
    if (fd < 0)
        error = "Unable to open " + path + ": " + std::strerror(errno);
    else
    {
        rio_mport_properties properties{};
        uint32_t identity = 0;
        // Two checks in order: the properties call shows that the path is an mport device at all,
        // then local register 0 must hold the Tsi721 identity.
        if (Ioctl(static_cast<uint32_t>(fd), RIO_MPORT_GET_PROPERTIES, &properties) != 0)
            error = path + " is not a RapidIO mport device.";
        else if (Maint(static_cast<uint32_t>(fd), RIO_MPORT_MAINT_READ_LOCAL, 0, 0, 0, &identity, 1) != 0 ||
                 identity != kTsi721Identity)
            error = path + " is not a Tsi721 bridge.";
    }
    if (!error.empty() && fd >= 0)
        close(fd);
    std::lock_guard<std::mutex> guard(m_lock);
    // Also stored on success, which clears the text of an earlier failure.
    m_openError = error;
    if (!error.empty())
        return false;
    // Written only on success; a failed open leaves the caller's handle as it was.
    handle = static_cast<uint32_t>(fd);
    return true;
}

bool CMportTsi721Api::DeviceClose(uint32_t handle)
{
    {
        // The kernel frees this descriptor's inbound mappings with it.
        std::lock_guard<std::mutex> guard(m_lock);
        // Must happen before close: afterwards the system may give the same number to a new
        // DeviceOpen, whose windows would be mixed up with the old ones.
        for (auto it = m_windows.begin(); it != m_windows.end();)
            it = it->first.first == handle ? m_windows.erase(it) : std::next(it);
    }
    return close(Fd(handle)) == 0;
}

uint32_t CMportTsi721Api::DoRegisterRead(uint32_t handle, uint32_t offset, uint32_t count, uint32_t* values)
{
    // Alignment, range and the null pointer were checked by RegisterRead in the base class before
    // it calls this.
    return Maint(handle, RIO_MPORT_MAINT_READ_LOCAL, 0, 0, offset, values, count);
}

uint32_t CMportTsi721Api::DoRegisterWrite(uint32_t handle, uint32_t offset, uint32_t value)
{
    return Maint(handle, RIO_MPORT_MAINT_WRITE_LOCAL, 0, 0, offset, &value, 1);
}

// The bridge mirrors its PCIe configuration space into the register BAR at 70000h.
uint32_t CMportTsi721Api::DoPciCfgRead(uint32_t handle, uint32_t configOffset, uint32_t& value)
{
    // Configuration offset 10h is thus read at 70010h, as an ordinary local register.
    return Maint(handle, RIO_MPORT_MAINT_READ_LOCAL, 0, 0, kConfigBase + configOffset, &value, 1);
}

uint32_t CMportTsi721Api::SrioMaintRead(uint32_t handle, uint32_t destId, uint8_t hopCount, uint32_t offset,
                                        uint32_t& value)
{
    if (destId > kLargestId)
        return kInvalidArgument;
    return Maint(handle, RIO_MPORT_MAINT_READ_REMOTE, static_cast<uint16_t>(destId), hopCount, offset, &value,
                 1);
}

uint32_t CMportTsi721Api::SrioMaintWrite(uint32_t handle, uint32_t destId, uint8_t hopCount, uint32_t offset,
                                         uint32_t value)
{
    if (destId > kLargestId)
        return kInvalidArgument;
    return Maint(handle, RIO_MPORT_MAINT_WRITE_REMOTE, static_cast<uint16_t>(destId), hopCount, offset,
                 &value, 1);
}

uint32_t CMportTsi721Api::Transfer(uint32_t handle, uint32_t destId, uint64_t address, uint8_t* buffer,
                                   uint32_t& byteCount, bool write, uint16_t method)
{
    // A refusal here leaves byteCount as the caller set it, unlike a failed transfer, which sets
    // it to 0.
    if (destId > kLargestId || byteCount == 0 || buffer == nullptr)
        return kInvalidArgument;
    rio_transfer_io io{};
    io.rio_addr = address;
    // The kernel takes the caller's buffer by its address, without a copy made here.
    io.loc_addr = reinterpret_cast<uintptr_t>(buffer);
    io.length = byteCount;
    io.rioid = static_cast<uint16_t>(destId);
    io.method = method;
    rio_transaction transaction{};
    transaction.block = reinterpret_cast<uintptr_t>(&io);
    transaction.count = 1;
    transaction.transfer_mode = RIO_TRANSFER_MODE_TRANSFER;
    // The ioctl returns only when the transfer is over, so the buffer and these local structures
    // need to live no longer than the call.
    transaction.sync = RIO_TRANSFER_SYNC;
    transaction.dir = write ? RIO_TRANSFER_DIR_WRITE : RIO_TRANSFER_DIR_READ;
    const uint32_t result = Ioctl(handle, RIO_TRANSFER, &transaction);
    // After success byteCount still holds the requested size; there are no partial counts.
    if (result != 0)
        byteCount = 0;
    return result;
}

// The device cannot carry address bits 65..64, the priority or a per-call ID size: a request that
// needs the extended bits is refused rather than sent to another address.
uint32_t CMportTsi721Api::SrioRead(uint32_t handle, uint32_t destId, uint32_t addressHigh,
                                   uint32_t addressLow, uint8_t* buffer, uint32_t& byteCount, uint32_t flags)
{
    if ((flags & kFlagExtAddressMask) != 0)
        return kNotAvailable;
    // The high half is widened to 64 bits before the shift: high 1 and low 2000h give 100002000h.
    return Transfer(handle, destId, uint64_t{addressHigh} << 32 | addressLow, buffer, byteCount, false,
                    RIO_EXCHANGE_DEFAULT);
}

uint32_t CMportTsi721Api::SrioWrite(uint32_t handle, uint32_t destId, uint32_t addressHigh,
                                    uint32_t addressLow, const uint8_t* buffer, uint32_t& byteCount,
                                    uint32_t flags)
{
    if ((flags & kFlagExtAddressMask) != 0)
        return kNotAvailable;
    uint16_t method;
    // The shift binds tighter than the &, so this picks the two-bit write type out of flags.
    switch (flags >> kWriteTypeShift & 3)
    {
    case kWriteNwrite:
        method = RIO_EXCHANGE_NWRITE;
        break;
    case kWriteNwriteR:
        method = RIO_EXCHANGE_NWRITE_R_ALL;
        break;
    case kWriteNwriteRLast:
        method = RIO_EXCHANGE_NWRITE_R;
        break;
    default: // SWRITE: the device refuses it
        return kNotAvailable;
    }
    // The cast only fits the shared Transfer signature; for a write the buffer is the source and
    // is read, not changed.
    return Transfer(handle, destId, uint64_t{addressHigh} << 32 | addressLow, const_cast<uint8_t*>(buffer),
                    byteCount, true, method);
}

uint32_t CMportTsi721Api::CfgR2pWin(uint32_t handle, uint32_t window, const Tsi721R2pWindow& descriptor)
{
    // The mapping request has only a 64-bit start address, so a window that needs the extended
    // bits is refused.
    if (descriptor.startExt != 0 || descriptor.size == 0)
        return kInvalidArgument;
    rio_mmap map{};
    map.rio_addr = uint64_t{descriptor.startHigh} << 32 | descriptor.startLow;
    map.length = descriptor.size;
    if (const uint32_t result = Ioctl(handle, RIO_MAP_INBOUND, &map))
        return result;
    std::lock_guard<std::mutex> guard(m_lock);
    // RIO_UNMAP_INBOUND takes the kernel's mapping handle, not the window number, so it is kept
    // for FreeR2pWin.
    m_windows[{handle, window}] = map.handle;
    return 0;
}

uint32_t CMportTsi721Api::FreeR2pWin(uint32_t handle, uint32_t window)
{
    uint64_t mapping;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_windows.find({handle, window});
        if (it == m_windows.end())
            return kInvalidArgument;
        // Taken out of the table under the lock, so of two callers freeing the same window only
        // one unmaps it and the other gets kInvalidArgument. The entry is gone even if the unmap
        // then fails.
        mapping = it->second;
        m_windows.erase(it);
    }
    return Ioctl(handle, RIO_UNMAP_INBOUND, &mapping);
}
